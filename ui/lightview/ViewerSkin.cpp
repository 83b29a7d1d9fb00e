#include "ui/lightview/ViewerSkin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <cstring>

#include "core/platform/Files.h"
#include "core/platform/Folders.h"
#include "ui/skin/SkinSource.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {
namespace {

const QString kSkinFile = "LoadIconString.ini";
const QString kCompiledIn = ":/";
constexpr QSize kStatusSize{51, 17};
constexpr QSize kScratchSize{480, 60};

// A rectangle whose right and bottom edges lie outside it.
constexpr QRect Ltrb(int left, int top, int right, int bottom) {
    return {left, top, right - left, bottom - top};
}

// The places of the three lamps in a status picture, then the sprites Rec, NonRec, Motion, NonMotion,
// Alarm and NonAlarm in the scratch picture, until the skin names them.
struct StatusRects {
    std::array<QRect, 3> places{Ltrb(0, 1, 44, 24), Ltrb(20, 1, 74, 24), Ltrb(40, 1, 104, 24)};
    std::array<QRect, 6> sprites{Ltrb(1, 1, 24, 29),   Ltrb(1, 26, 49, 29),  Ltrb(1, 61, 24, 89),
                                 Ltrb(61, 26, 49, 89), Ltrb(1, 91, 24, 119), Ltrb(91, 26, 49, 119)};
};

// What a light viewer writes when its folder has no skin file, in this order, blanks and all.
constexpr std::tuple<const char*, const char*, const char*> kDefaultSkinFile[] = {
    {"LiveForm", "BitBtnSplit16 ", "[002,005,241,048,923,261]"},
    {"LiveForm", "BitBtnSplit9  ", "[002,057,241,100,923,213]"},
    {"LiveForm", "BitBtnSplit4  ", "[002,109,241,152,923,165]"},
    {"LiveForm", "BitBtnSplit1  ", "[002,161,241,204,923,117]"},
    {"LiveForm", "BitBtnSplit36 ", "[002,369,241,412,923,309]"},
    {"LiveForm", "BitBtnSplit8  ", "[002,265,241,308,923,309]"},
    {"LiveForm", "BitBtnSplit13 ", "[002,317,241,360,923,357]"},
    {"LiveForm", "BitBtnSplit6  ", "[002,213,241,256,923,211]"},
    {"LiveForm", "BtnFullScreen ", "[002,421,241,464,923,405]"},
    {"LiveForm", "BitBtnConnect ", "[244,164,499,216,155,657]"},
    {"LiveForm", "BitBtnClose   ", "[244,003,603,091,908,655]"},
    {"Form", "Image_Live", "Main.bmp"},
    {"Label", "Color", "000000"},
    {"Shape", "LiveShape", "[007,018,874,620]"},
    {"Panel", "ConnectServerPanel", "[20,655] "},
    {"Panel", "ConnectStatePanel ", "[20,672] "},
    {"GroupBox", "ZoomGroup      ", "[150,638]"},
    {"GroupBox", "ConnectGroup   ", "[150,638]"},
    {"ComboBox", "IntervalComboBox   ", "[20,690]"},
    {"LabelLoc", "TextDate", "[905,40]"},
    {"LabelLoc", "TextTime", "[905,60]"},
    {"ChannelStatus", "Rec         ", "[268,98,285,115,00,00] "},
    {"ChannelStatus", "NonRec      ", "[246,98,263,115,00,00] "},
    {"ChannelStatus", "Motion      ", "[246,121,263,138,17,00]"},
    {"ChannelStatus", "NonMotion   ", "[268,121,285,138,17,00]"},
    {"ChannelStatus", "Alarm       ", "[246,144,263,161,34,00]"},
    {"ChannelStatus", "NonAlarm    ", "[290,144,307,161,34,00]"},
    {"FontName", "TextDate", "Times New Roman"},
    {"FontName", "TextTime", "Times New Roman"},
    {"FontSize", "TextDate", "10"},
    {"FontSize", "TextTime", "10"},
    {"FontColor", "TextDate", "66FFFF"},
    {"FontColor", "TextTime", "66FFFF"},
    {"LIVEFORM SETTING", "AutoAdjustResolution", "0"},
    {"LIVEFORM SETTING", "UseOverlay", "0"},
};

constexpr const char* kSpriteKeys[] = {"Rec", "NonRec", "Motion", "NonMotion", "Alarm", "NonAlarm"};

bool PlacesConnect(const IniFile& file) {
    return std::ranges::any_of(file.Entries("LiveForm"),
                               [](const IniFile::Entry& entry) { return entry.key == "BitBtnConnect"; });
}

QList<int> NumbersOf(const ViewerSkinFiles& skin, const QString& section, const QString& key) {
    return ParseBracketList(skin.Value(section, key).value_or(QString()));
}

void Remove(QWidget& control) {
    control.setEnabled(false);
    control.hide();
}

void DressButton(QPushButton& button, const ViewerSkinFiles& skin, const QString& section) {
    button.raise();
    QList<int> numbers = NumbersOf(skin, section, button.objectName()).mid(0, 6);
    while (numbers.size() < 6)
        numbers << -1;
    if (numbers[4] < 0 || numbers[5] < 0) {
        Remove(button);
        return;
    }
    const QRect face = QRect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3])).normalized();
    const bool cut = !skin.sheet.isNull() && !numbers.contains(-1);
    if (auto* flat = qobject_cast<TFlatBitBtn*>(&button)) {
        flat->SetNumGlyph(cut ? TFlatBitBtn::kFaceCount : 1);
        if (cut) {
            flat->SetGlyph(skin.sheet.copy(face));
            flat->resize(face.width() / TFlatBitBtn::kFaceCount, face.height());
        }
    } else if (auto* single = qobject_cast<TBitBtn*>(&button); single && cut) {
        single->setText(QString());
        single->SetGlyph(skin.sheet.copy(face));
        single->resize(face.width() - 6, face.height() - 6);
    }
    button.move(numbers[4], numbers[5]);
}

void PlaceControl(QWidget& control, const ViewerSkinFiles& skin, const QString& section) {
    if (const QList<int> numbers = NumbersOf(skin, section, control.objectName()); numbers.size() >= 2)
        control.move(numbers[0], numbers[1]);
    if (control.x() < 0 || control.y() < 0)
        Remove(control);
}

void PlaceShape(QWidget& shape, const ViewerSkinFiles& skin) {
    if (const QList<int> numbers = NumbersOf(skin, "Shape", shape.objectName()); numbers.size() >= 4)
        shape.setGeometry(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// As named, or with useJpeg its ".jpg" twin: the window shows the twin, its group boxes the picture.
// Nothing when the skin names none; a null image when the file is missing.
std::optional<QImage> BackgroundOf(const TImage& picture, const ViewerSkinFiles& skin, bool useJpeg) {
    std::optional<QString> name = skin.Value("Form", picture.objectName());
    if (!name)
        return std::nullopt;
    if (useJpeg)
        name = name->left(name->size() - 3) + "jpg";
    return skin.Picture(*name);
}

// A picture without a file leaves the window's background as it was designed.
void ApplyBackground(TImage& background, const ViewerSkinFiles& skin, bool useJpeg) {
    const std::optional<QImage> shown = BackgroundOf(background, skin, useJpeg);
    if (!shown)
        return;
    if (shown->isNull()) {
        background.resize(0, 0);
        background.hide();
        return;
    }
    background.setGeometry(background.parentWidget()->rect());
    background.SetPicture(QPixmap::fromImage(*shown));
    background.lower();
    background.show();
}

void ApplyGroupBackground(const QImage& main, QGroupBox& box) {
    auto* inner = box.findChild<TImage*>(QString(), Qt::FindDirectChildrenOnly);
    if (!inner)
        return;
    if (main.isNull()) {
        inner->hide();
        return;
    }
    inner->setGeometry({{0, 0}, box.size()});
    inner->SetPicture(QPixmap::fromImage(main.copy(box.geometry())));
    inner->lower();
    inner->show();
}

void ApplyFonts(QWidget& form, const ViewerSkinFiles& file) {
    for (const char* name : {"TextDate", "TextTime"}) {
        auto* label = form.findChild<QLabel*>(name);
        if (!label)
            continue;
        QFont font = label->font();
        if (const QString family = file.Value("FontName", name).value_or(""); !family.isEmpty())
            font.setFamily(family.left(31));
        if (const int size = LeadingInteger(file.Value("FontSize", name).value_or("")); size != 0)
            font.setPointSize(size);
        label->setFont(font);
        if (const auto colour = ParseSkinColour(file.Value("FontColor", name).value_or("").toLower())) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, *colour);
            label->setPalette(palette);
        }
    }
}

// A rectangle-to-rectangle copy, which scales, and mirrors a source whose right or bottom edge lies
// before its left or top.
void CopyRect(QPainter& painter, const QRect& target, const QImage& source, const QRect& from) {
    if (from.width() == 0 || from.height() == 0 || target.isEmpty())
        return;
    const QImage part = source.copy(from.normalized());
    painter.drawImage(target, part.mirrored(from.width() < 0, from.height() < 0));
}

ChannelStatusImages ComposeStatusPictures(const ViewerSkinFiles& skin, const QColor& ground) {
    static StatusRects rects;  // a pass keeps what the last one found
    QImage scratch(kScratchSize, QImage::Format_ARGB32);
    scratch.fill(ground);
    if (!skin.sheet.isNull()) {
        QPainter painter(&scratch);
        QPoint cursor(1, 1);
        for (const IniFile::Entry& entry : skin.Entries("ChannelStatus")) {
            const QList<int> numbers = ParseBracketList(entry.value);
            if (numbers.size() < 6)
                continue;  // a sprite that the value does not describe
            const QRect sprite = Ltrb(numbers[0], numbers[1], numbers[2], numbers[3]);
            const QRect place(cursor, QSize(sprite.width(), sprite.height()));
            const auto known = std::ranges::find(kSpriteKeys, entry.key);
            if (known != std::end(kSpriteKeys)) {
                const int index = int(known - std::begin(kSpriteKeys));
                CopyRect(painter, place, skin.sheet, sprite);
                rects.sprites[index] = place;
                if (index % 2 == 0)
                    rects.places[index / 2] = QRect(QPoint(numbers[4], numbers[5]), place.size());
            }
            cursor.rx() += sprite.width();
        }
    }
    ChannelStatusImages pictures;
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Lamps& lamps = kStatusMixes[index % std::size(kStatusMixes)];
        QImage picture(kStatusSize, QImage::Format_ARGB32);
        picture.fill(ground);
        QPainter painter(&picture);
        const bool lit[] = {lamps.recording, lamps.motion, lamps.alarm};
        for (size_t slot = 0; slot < 3; ++slot)
            CopyRect(painter, rects.places[slot], scratch, rects.sprites[slot * 2 + (lit[slot] ? 0 : 1)]);
        pictures[index] = picture;
    }
    return pictures;
}

}  // namespace

size_t StatusImageIndex(const Lamps& lamps) {
    const auto* found = std::ranges::find_if(kStatusMixes, [&](const Lamps& mix) {
        return mix.recording == lamps.recording && mix.motion == lamps.motion && mix.alarm == lamps.alarm;
    });
    return std::size(kStatusMixes) + size_t(found - std::begin(kStatusMixes));
}

StatusPictures PaneStatusPictures(const ChannelStatusImages& images) {
    StatusPictures pictures;
    for (size_t index = 0; index < pictures.size(); ++index)
        pictures[index] = images[StatusImageIndex(Lamps::FromIndex(index))];
    return pictures;
}

ViewerSkinFiles ViewerSkinFiles::Load(const QString& programFolder) {
    ViewerSkinFiles skin{.pictureFolders = {kCompiledIn}};
    QStringList folders{kCompiledIn};
    for (const QString& folder : {programFolder, QCoreApplication::applicationDirPath()}) {
        const QString path = QFileInfo(folder + '/').absoluteFilePath();
        if (!folders.contains(path) && PlacesConnect(IniFile::Load(FindFileIgnoringCase(path + kSkinFile))))
            folders.insert(1, path);
    }
    for (const QString& folder : folders) {  // the weaker first
        const IniFile file = IniFile::Load(FindFileIgnoringCase(folder + kSkinFile));
        for (const QString& name : file.Sections()) {
            auto section = std::ranges::find_if(skin.sections, [&](const Section& known) {
                return known.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (section == skin.sections.end())
                section = skin.sections.insert(skin.sections.end(), {name, {}});
            for (const IniFile::Entry& entry : file.Entries(name)) {
                auto known = std::ranges::find(section->entries, entry.key, &IniFile::Entry::key);
                if (known != section->entries.end())
                    known->value = entry.value;
                else
                    section->entries << entry;
            }
        }
        if (folder != kCompiledIn)
            skin.pictureFolders.prepend(folder);
    }
    skin.sheet = skin.Picture("DVRBtns.bmp");
    return skin;
}

QList<IniFile::Entry> ViewerSkinFiles::Entries(const QString& name) const {
    for (const Section& section : sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return section.entries;
    }
    return {};
}

std::optional<QString> ViewerSkinFiles::Value(const QString& section, const QString& key) const {
    for (const IniFile::Entry& entry : Entries(section)) {
        if (entry.key == key)
            return entry.value;
    }
    return std::nullopt;
}

QImage ViewerSkinFiles::Picture(const QString& name) const {
    for (const QString& folder : pictureFolders) {
        const QString path = FindFileIgnoringCase(folder + "Resource/" + name);
        if (QImage picture = path.isEmpty() ? QImage() : QImage(path); !picture.isNull())
            return picture;
    }
    return {};
}

Status WriteDefaultViewerSkin(const QString& programFolder) {
    const QString path = programFolder + '/' + kSkinFile;
    if (QFileInfo::exists(path))
        return Status::Ok();
    QByteArray text;
    const char* section = "";
    for (const auto& [head, key, value] : kDefaultSkinFile) {
        if (std::strcmp(head, section) != 0)
            text += (text.isEmpty() ? "[" : "\r\n[") + QByteArray(head) + "]\r\n";
        section = head;
        text += QByteArray(key) + '=' + value + "\r\n";
    }
    return WriteFileAtomically(path, text);
}

ChannelStatusImages LoadViewerSkin(QWidget& form, const ViewerSkinFiles& skin) {
    const QString section = form.objectName();
    auto* background = form.findChild<TImage*>("Image_Live");
    // The first pass shows the picture as named, which the group boxes take their grounds from.
    if (background)
        ApplyBackground(*background, skin, false);
    const QImage picture = background && background->width() > 0 ? background->Picture().toImage() : QImage();
    for (auto* button : form.findChildren<QPushButton*>()) {
        const bool skinned = qobject_cast<TFlatBitBtn*>(button) || qobject_cast<TBitBtn*>(button);
        if (skinned && button->objectName() != "BitBtnSplit8" && button->objectName() != "BitBtnSplit13")
            DressButton(*button, skin, section);
    }
    const std::pair<const char*, QStringList> kinds[] = {
        {"Panel", {"ConnectServerPanel", "ConnectStatePanel"}},
        {"LabelLoc", {"TextDate", "TextTime"}},
        {"ComboBox", {"IntervalComboBox"}},
        {"GroupBox", {"ConnectGroup", "ZoomGroup"}},
    };
    for (const auto& [kind, names] : kinds) {
        for (const QString& name : names) {
            if (auto* control = form.findChild<QWidget*>(name))
                PlaceControl(*control, skin, kind);
        }
    }
    if (auto* shape = form.findChild<QWidget*>("LiveShape"))
        PlaceShape(*shape, skin);
    for (const char* name : {"ConnectGroup", "ZoomGroup"}) {
        if (auto* box = form.findChild<QGroupBox*>(name))
            ApplyGroupBackground(picture, *box);
    }
    if (background)
        ApplyBackground(*background, skin, true);
    ApplyFonts(form, skin);
    return ComposeStatusPictures(skin, form.palette().color(QPalette::Button));
}

}  // namespace kelvo
