#include "ui/skin/SkinSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include "core/platform/Files.h"
#include "core/platform/Folders.h"

namespace kelvo {
namespace {

const QString kSkinFileName = "LoadIconString.ini";
const QString kCompiledIn = ":/";

// The program's folder, the program's own, then the compiled-in skin; without `isOurs` all three.
QStringList SkinFolders(const QString& programFolder, const SkinFileTest& isOurs) {
    QStringList folders;
    for (const QString& folder : {programFolder, QCoreApplication::applicationDirPath()}) {
        const QString path = QFileInfo(folder + '/').absoluteFilePath();
        const auto counts = [&] {
            const QString file = FindFileIgnoringCase(path + kSkinFileName);
            return !file.isEmpty() && isOurs(IniFile::Load(file));
        };
        if (!folder.isEmpty() && !folders.contains(path) && (!isOurs || counts()))
            folders << path;
    }
    return folders << kCompiledIn;
}

IniFile MergedSkinFile(const QStringList& folders) {
    QStringList paths;
    for (const QString& folder : folders) {
        if (const QString file = FindFileIgnoringCase(folder + kSkinFileName); !file.isEmpty())
            paths << file;
    }
    return IniFile::LoadAll(paths);
}

// The sections of the reference skin file, in its order.
const QStringList kReferenceSections = {
    "ABOUT",
    "LiveForm",
    "MultiLive",
    "PlayBack",
    "SmartSearch",
    "AVIForm",
    "UserCheck",
    "SchedualRebootForm",
    "EmailPropertyForm",
    "SelSetupForm",
    "DiskTool",
    "SystemConf",
    "RemoteExportForm",
    "CameraSet",
    "User_Admin",
    "ConnectForm",
    "ConnectServerForm",
    "MapForm",
    "ProductINFO",
    "Form",
    "Label",
    "Shape",
    "Panel",
    "CheckBox",
    "GroupBox",
    "ListBox",
    "ComboBox",
    "LabelLoc",
    "ChannelStatus",
    "FontName",
    "FontSize",
    "FontColor",
    "LIVEFORM SETTING",
};

}  // namespace

int LeadingInteger(const QString& text) {
    static const QRegularExpression leadingNumber(R"(^\s*[-+]?\d+)");
    return leadingNumber.match(text).captured().trimmed().toInt();
}

QList<int> ParseBracketList(const QString& text) {
    QList<int> numbers;
    if (!text.isEmpty()) {
        for (const QString& item : text.mid(1).split(','))
            numbers << LeadingInteger(item);
    }
    return numbers;
}

std::optional<QColor> ParseSkinColour(const QString& text) {
    static const QRegularExpression digits("^([[:xdigit:]]{6,7}|[[:xdigit:]]{1,5}$)");
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const uint value = match.captured().toUInt(nullptr, 16);
    return QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
}

SkinSource::SkinSource(const QString& programFolder, const SkinFileTest& isOurs)
    : SkinSource(SkinFolders(programFolder, isOurs)) {}

SkinSource::SkinSource(const QStringList& folders) : SkinSource(MergedSkinFile(folders), folders) {}

SkinSource::SkinSource(IniFile file, QStringList pictureFolders)
    : folders_(std::move(pictureFolders)), file_(std::move(file)), sheet_(Picture("DVRBtns.bmp")) {}

SkinOptions SkinSource::Options() const {
    const QString section = "LIVEFORM SETTING";
    const SkinOptions defaults;
    return {file_.ReadBool(section, "LogListBoxVisible", defaults.LogListBoxVisible),
            std::max(file_.ReadInteger(section, "MaxFrameBufferSize"), defaults.MaxFrameBufferSize),
            file_.ReadBool(section, "KeepImageWhenVideoLoss", defaults.KeepImageWhenVideoLoss),
            file_.ReadBool(section, "MultiStreamEnabled", defaults.MultiStreamEnabled),
            file_.ReadBool(section, "DisplayOriginalRatio", defaults.DisplayOriginalRatio),
            file_.ReadBool(section, "WindowsControl", defaults.WindowsControl)};
}

AboutTexts SkinSource::About() const {
    const auto text = [this](const char* key) { return Value("ABOUT", key).value_or(""); };
    return {text("Product Name"), text("Type"),    text("Version"),
            text("Company"),      text("WebSite"), text("Summary")};
}

std::optional<QString> SkinSource::Value(const QString& section, const QString& key) const {
    for (const IniFile::Entry& entry : file_.Entries(section)) {
        if (entry.key == key)
            return entry.value;
    }
    return std::nullopt;
}

QList<int> SkinSource::Numbers(const QString& section, const QString& key, int atLeast) const {
    const QList<int> numbers = ParseBracketList(Value(section, key).value_or(QString()));
    return numbers.size() >= atLeast ? numbers : QList<int>();
}

QList<int> SkinSource::Numbers(const QString& section, const QString& key, QList<int> presets) const {
    const QList<int> numbers = ParseBracketList(Value(section, key).value_or("NO"));
    std::copy_n(numbers.begin(), std::min(numbers.size(), presets.size()), presets.begin());
    return presets;
}

QImage SkinSource::Picture(const QString& name) const {
    for (const QString& folder : folders_) {
        const QString path = FindFileIgnoringCase(folder + "Resource/" + name);
        if (path.isEmpty())
            continue;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        if (const QImage picture = reader.read(); !picture.isNull())
            return picture;
    }
    return {};
}

QImage SkinSource::Background(const QString& name) const {
    const QImage twin = Picture(QFileInfo(name).completeBaseName() + ".jpg");
    return twin.isNull() ? Picture(name) : twin;
}

QByteArray BuiltInSkinFile() {
    return ReadFile(kCompiledIn + kSkinFileName).value_or(QByteArray());
}

QByteArray ReferenceSkinFile(const QString& productName, const QString& type) {
    const IniFile builtIn = IniFile::Parse(BuiltInSkinFile());
    const QString about = "ABOUT";
    QStringList sections = kReferenceSections;
    for (const QString& section : builtIn.Sections()) {
        if (!sections.contains(section, Qt::CaseInsensitive))
            sections << section;
    }
    IniFile reference;
    const std::pair<const char*, QString> aboutTexts[] = {
        {"Product Name", productName},
        {"Type", type},
        {"Company", builtIn.ReadString(about, "Company")},
        {"Version", builtIn.ReadString(about, "Version")},
        {"WebSite", builtIn.ReadString(about, "WebSite")},
    };
    for (const auto& [key, text] : aboutTexts)
        reference.WriteString(about, key, text);
    for (const QString& section : sections.mid(1)) {
        for (const IniFile::Entry& entry : builtIn.Entries(section))
            reference.WriteString(section, entry.key, entry.value);
    }
    return reference.ToText();
}

Status WriteMissingSkinFile(const QString& programFolder, const QByteArray& text) {
    if (!FindFileIgnoringCase(programFolder + '/' + kSkinFileName).isEmpty())
        return Status::Ok();
    return WriteFileAtomically(programFolder + '/' + kSkinFileName, text);
}

}  // namespace kelvo
