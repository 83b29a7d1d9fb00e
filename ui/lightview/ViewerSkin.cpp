#include "ui/lightview/ViewerSkin.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>

#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {
namespace {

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

QList<int> NumbersOf(const SkinSource& skin, const QString& section, const QString& key) {
    return ParseBracketList(skin.Value(section, key).value_or(QString()));
}

void Remove(QWidget& control) {
    control.setEnabled(false);
    control.hide();
}

void DressButton(QPushButton& button, const SkinSource& skin, const QString& section) {
    button.raise();
    QList<int> numbers = NumbersOf(skin, section, button.objectName()).mid(0, 6);
    while (numbers.size() < 6)
        numbers << -1;
    if (numbers[4] < 0 || numbers[5] < 0) {
        Remove(button);
        return;
    }
    const QRect face = QRect(QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3])).normalized();
    const bool cut = !skin.ButtonSheet().isNull() && !numbers.contains(-1);
    if (auto* flat = qobject_cast<TFlatBitBtn*>(&button)) {
        flat->SetNumGlyph(cut ? TFlatBitBtn::kFaceCount : 1);
        if (cut) {
            flat->SetGlyph(skin.ButtonSheet().copy(face));
            flat->resize(face.width() / TFlatBitBtn::kFaceCount, face.height());
        }
    } else if (auto* single = qobject_cast<TBitBtn*>(&button); single && cut) {
        single->setText(QString());
        single->SetGlyph(skin.ButtonSheet().copy(face));
        single->resize(face.width() - 6, face.height() - 6);
    }
    button.move(numbers[4], numbers[5]);
}

void PlaceControl(QWidget& control, const SkinSource& skin, const QString& section) {
    if (const QList<int> numbers = NumbersOf(skin, section, control.objectName()); numbers.size() >= 2)
        control.move(numbers[0], numbers[1]);
    if (control.x() < 0 || control.y() < 0)
        Remove(control);
}

void PlaceShape(QWidget& shape, const SkinSource& skin) {
    if (const QList<int> numbers = NumbersOf(skin, "Shape", shape.objectName()); numbers.size() >= 4)
        shape.setGeometry(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// As named, or with useJpeg its ".jpg" twin: the window shows the twin, its group boxes the picture.
// Nothing when the skin names none; a null image when the file is missing.
std::optional<QImage> BackgroundOf(const TImage& picture, const SkinSource& skin, bool useJpeg) {
    std::optional<QString> name = skin.Value("Form", picture.objectName());
    if (!name)
        return std::nullopt;
    if (useJpeg)
        name = name->left(name->size() - 3) + "jpg";
    return skin.Picture(*name);
}

// A picture without a file leaves the window's background as it was designed.
void ApplyBackground(TImage& background, const SkinSource& skin, bool useJpeg) {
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

void ApplyFonts(QWidget& form, const SkinSource& file) {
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

ChannelStatusImages ComposeStatusPictures(const SkinSource& skin, const QColor& ground) {
    static StatusRects rects;  // a pass keeps what the last one found
    QImage scratch(kScratchSize, QImage::Format_ARGB32);
    scratch.fill(ground);
    if (!skin.ButtonSheet().isNull()) {
        QPainter painter(&scratch);
        QPoint cursor(1, 1);
        QStringList seen;  // of two entries with one key, the first counts
        for (const IniFile::Entry& entry : skin.File().Entries("ChannelStatus")) {
            if (seen.contains(entry.key))
                continue;
            seen << entry.key;
            const QList<int> numbers = ParseBracketList(entry.value);
            if (numbers.size() < 6)
                continue;  // a sprite that the value does not describe
            const QRect sprite = Ltrb(numbers[0], numbers[1], numbers[2], numbers[3]);
            const QRect place(cursor, QSize(sprite.width(), sprite.height()));
            const auto known = std::ranges::find(kSpriteKeys, entry.key);
            if (known != std::end(kSpriteKeys)) {
                const int index = int(known - std::begin(kSpriteKeys));
                CopyRect(painter, place, skin.ButtonSheet(), sprite);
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

SkinSource LoadViewerSkinSource(const QString& programFolder) {
    return SkinSource(programFolder, PlacesConnect);
}

Status WriteDefaultViewerSkin(const QString& programFolder) {
    return WriteMissingSkinFile(programFolder, BuiltInSkinFile());
}

ChannelStatusImages LoadViewerSkin(QWidget& form, const SkinSource& skin) {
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
