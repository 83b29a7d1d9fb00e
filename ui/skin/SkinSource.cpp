#include "ui/skin/SkinSource.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include "core/platform/Folders.h"

namespace kelvo {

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

SkinSource::SkinSource(QString programFolder)
    : folder_(std::move(programFolder)),
      file_(IniFile::LoadResource(folder_, "LoadIconString.ini")),
      sheet_(Picture("DVRBtns.bmp")) {}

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
    for (const QString& path : FindResources(folder_, "Resource/" + name)) {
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

}  // namespace kelvo
