#include "ui/lightview/ViewerSkin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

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

constexpr const char* kSpriteKeys[] = {"Rec", "NonRec", "Motion", "NonMotion", "Alarm", "NonAlarm"};

bool PlacesConnect(const IniFile& file) {
    return std::ranges::any_of(file.Entries("LiveForm"),
                               [](const IniFile::Entry& entry) { return entry.key == "BitBtnConnect"; });
}

QList<int> NumbersOf(const IniFile& file, const QString& section, const QString& key) {
    for (const IniFile::Entry& entry : file.Entries(section)) {
        if (entry.key == key)
            return ParseBracketList(entry.value);
    }
    return {};
}

std::optional<QString> ValueOf(const IniFile& file, const QString& section, const QString& key) {
    for (const IniFile::Entry& entry : file.Entries(section)) {
        if (entry.key == key)
            return entry.value;
    }
    return std::nullopt;
}

void Remove(QWidget& control) {
    control.setEnabled(false);
    control.hide();
}

void DressButton(TFlatBitBtn& button, const ViewerSkinFiles& skin, const QString& section) {
    button.raise();
    QList<int> numbers = NumbersOf(skin.file, section, button.objectName()).mid(0, 6);
    while (numbers.size() < 6)
        numbers << -1;
    if (numbers[4] < 0 || numbers[5] < 0) {
        Remove(button);
        return;
    }
    const QRect face = QRect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3])).normalized();
    if (!skin.sheet.isNull() && !numbers.contains(-1)) {
        button.SetNumGlyph(TFlatBitBtn::kFaceCount);
        button.SetGlyph(skin.sheet.copy(face));
        button.resize(face.width() / TFlatBitBtn::kFaceCount, face.height());
    } else {
        button.SetNumGlyph(1);
    }
    button.move(numbers[4], numbers[5]);
}

void PlaceControl(QWidget& control, const IniFile& file, const QString& section) {
    if (const QList<int> numbers = NumbersOf(file, section, control.objectName()); numbers.size() >= 2)
        control.move(numbers[0], numbers[1]);
    if (control.x() < 0 || control.y() < 0)
        Remove(control);
}

void PlaceShape(QWidget& shape, const IniFile& file) {
    if (const QList<int> numbers = NumbersOf(file, "Shape", shape.objectName()); numbers.size() >= 4)
        shape.setGeometry(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// As named, or with useJpeg its ".jpg" twin: the window shows the twin, its group boxes the picture.
QImage BackgroundOf(const TImage& picture, const ViewerSkinFiles& skin, bool useJpeg) {
    std::optional<QString> name = ValueOf(skin.file, "Form", picture.objectName());
    if (!name)
        return {};
    if (useJpeg)
        name = name->left(name->size() - 3) + "jpg";
    return skin.Picture(*name);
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

void ApplyFonts(QWidget& form, const IniFile& file) {
    for (const char* name : {"TextDate", "TextTime"}) {
        auto* label = form.findChild<QLabel*>(name);
        if (!label)
            continue;
        QFont font = label->font();
        if (const QString family = ValueOf(file, "FontName", name).value_or(""); !family.isEmpty())
            font.setFamily(family.left(31));
        if (const int size = ValueOf(file, "FontSize", name).value_or("").toInt(); size != 0)
            font.setPointSize(size);
        label->setFont(font);
        if (const auto colour = ParseSkinColour(ValueOf(file, "FontColor", name).value_or("").toLower())) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, *colour);
            label->setPalette(palette);
        }
    }
}

StatusPictures ComposeStatusPictures(const ViewerSkinFiles& skin, const QColor& ground) {
    static StatusRects rects;  // a pass keeps what the last one found
    QImage scratch(kScratchSize, QImage::Format_ARGB32);
    scratch.fill(ground);
    if (!skin.sheet.isNull()) {
        QPainter painter(&scratch);
        QPoint cursor(1, 1);
        for (const IniFile::Entry& entry : skin.file.Entries("ChannelStatus")) {
            const QList<int> numbers = ParseBracketList(entry.value);
            if (numbers.size() < 6)
                continue;  // a sprite that the value does not describe
            const QRect sprite = Ltrb(numbers[0], numbers[1], numbers[2], numbers[3]);
            const QRect place(cursor, QSize(sprite.width(), sprite.height()));
            const auto known = std::ranges::find(kSpriteKeys, entry.key);
            if (known != std::end(kSpriteKeys)) {
                const int index = int(known - std::begin(kSpriteKeys));
                painter.drawImage(place.topLeft(), skin.sheet, sprite);
                rects.sprites[index] = place;
                if (index % 2 == 0)
                    rects.places[index / 2] = QRect(QPoint(numbers[4], numbers[5]), place.size());
            }
            cursor.rx() += sprite.width();
        }
    }
    StatusPictures pictures;
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Lamps lamps = Lamps::FromIndex(index);
        QImage picture(kStatusSize, QImage::Format_ARGB32);
        picture.fill(ground);
        QPainter painter(&picture);
        const bool lit[] = {lamps.recording, lamps.motion, lamps.alarm};
        for (size_t slot = 0; slot < 3; ++slot) {
            const QRect& sprite = rects.sprites[slot * 2 + (lit[slot] ? 0 : 1)];
            if (sprite.isValid() && rects.places[slot].isValid())
                painter.drawImage(rects.places[slot], scratch, sprite);
        }
        pictures[index] = picture;
    }
    return pictures;
}

}  // namespace

ViewerSkinFiles ViewerSkinFiles::Load(const QString& programFolder) {
    ViewerSkinFiles skin{.file = IniFile::Load(kCompiledIn + kSkinFile), .pictureFolders = {kCompiledIn}};
    QStringList folders;
    for (const QString& folder : {programFolder, QCoreApplication::applicationDirPath()}) {
        const QString path = QFileInfo(folder + '/').absoluteFilePath();
        if (!folders.contains(path) && PlacesConnect(IniFile::Load(path + kSkinFile)))
            folders.prepend(path);
    }
    for (const QString& folder : folders) {  // the weaker first
        const IniFile file = IniFile::Load(folder + kSkinFile);
        for (const QString& section : file.Sections()) {
            for (const IniFile::Entry& entry : file.Entries(section))
                skin.file.WriteString(section, entry.key, entry.value);
        }
        skin.pictureFolders.prepend(folder);
    }
    skin.sheet = skin.Picture("DVRBtns.bmp");
    return skin;
}

QImage ViewerSkinFiles::Picture(const QString& name) const {
    for (const QString& folder : pictureFolders) {
        if (QImage picture(folder + "Resource/" + name); !picture.isNull())
            return picture;
    }
    return {};
}

Status WriteDefaultViewerSkin(const QString& programFolder) {
    const QString path = programFolder + '/' + kSkinFile;
    if (QFileInfo::exists(path))
        return Status::Ok();
    return IniFile::Load(kCompiledIn + kSkinFile).Save(path);
}

StatusPictures LoadViewerSkin(QWidget& form, const ViewerSkinFiles& skin) {
    const QString section = form.objectName();
    auto* background = form.findChild<TImage*>("Image_Live");
    const QImage picture = background ? BackgroundOf(*background, skin, false) : QImage();
    for (auto* button : form.findChildren<TFlatBitBtn*>()) {
        if (button->objectName() != "BitBtnSplit8" && button->objectName() != "BitBtnSplit13")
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
                PlaceControl(*control, skin.file, kind);
        }
    }
    if (auto* shape = form.findChild<QWidget*>("LiveShape"))
        PlaceShape(*shape, skin.file);
    for (const char* name : {"ConnectGroup", "ZoomGroup"}) {
        if (auto* box = form.findChild<QGroupBox*>(name))
            ApplyGroupBackground(picture, *box);
    }
    if (background) {
        const QImage shown = BackgroundOf(*background, skin, true);
        background->setVisible(!shown.isNull());
        if (!shown.isNull()) {
            background->setGeometry(form.rect());
            background->SetPicture(QPixmap::fromImage(shown));
            background->lower();
        }
    }
    ApplyFonts(form, skin.file);
    return ComposeStatusPictures(skin, form.palette().color(QPalette::Button));
}

}  // namespace kelvo
