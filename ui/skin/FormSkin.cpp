#include "ui/skin/FormSkin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QTableView>

#include "ui/skin/Backgrounds.h"

namespace kelvo {
namespace {

const QStringList kVideoWindows = {"LiveForm", "MultiLive", "PlayBack"};
const QStringList kGrowingWindows = {"SmartSearch", "MapDesign", "MapForm"};
const QStringList kSetupWindows = {"DiskTool",         "CameraSet", "User_Admin", "SystemConf",
                                   "DetectManagement", "MapDesign", "SourceForm", "ConnectForm"};
const QStringList kMenuBar = {"SelSetupForm"};
const QStringList kVideoBackgrounds = {"Image_Live", "Image_Multi_Live", "Image_PlayBack"};
// On a growing window these keep their distance from the screen's corner.
const QStringList kCornerButtons = {"BitBtnClose", "BtnClose"};

constexpr QSize kSmallestFittedWindow{800, 600};
constexpr int kMenuBarRoom = 70;
constexpr QPoint kCornerDistance{115, 113};

// The numbers of a button's or picture's entry.
enum { kLeft, kTop, kRight, kBottom, kX, kY, kFaceNumbers };

// The section that places each kind of control.
const std::pair<const QMetaObject*, const char*> kPlaceSections[] = {
    {&TPanel::staticMetaObject, "Panel"},          {&QGroupBox::staticMetaObject, "GroupBox"},
    {&TLabel::staticMetaObject, "LabelLoc"},       {&QCheckBox::staticMetaObject, "CheckBox"},
    {&QListView::staticMetaObject, "ListBox"},     {&QComboBox::staticMetaObject, "ComboBox"},
    {&QTableView::staticMetaObject, "StringGrid"},
};

// Controls below the record button's lower edge move down on a higher screen.
int SkinRowEdge(const SkinSource& source) {
    const QList<int> record = source.Numbers("LiveForm", "BitBtnRec", QList{244, 2, 603, 91, 909, 394});
    return std::abs(record[kBottom] - record[kTop]) + record[kY];
}

// A negative place is how a skin removes a control.
void MoveOrRemove(QWidget& control, QPoint place) {
    control.move(place);
    if (place.x() < 0 || place.y() < 0) {
        control.setEnabled(false);
        control.hide();
    }
}

void Resize(QWidget& window, QSize size) {
    if (window.minimumSize() == window.maximumSize())
        window.setFixedSize(size);
    window.resize(size);
}

}  // namespace

QList<QWidget*> ControlsOf(const QWidget& window) {
    QList<QWidget*> controls = window.findChildren<QWidget*>();
    controls.removeIf([&](const QWidget* control) { return control->window() != window.window(); });
    return controls;
}

FormSkin::FormSkin(const SkinSource& source, SplitLabels& splitLabels, QWidget& window, QSize screen)
    : source_(source), splitLabels_(splitLabels), window_(window), screen_(screen) {
    placement_.rowEdge = SkinRowEdge(source);
    if (IsOneOf(kVideoWindows)) {
        placement_.growth = screen_ - kDesignSize;
        placement_.columnEdge = 840;
        placement_.columnTop = 388;
    }
}

void FormSkin::ApplyFormSkin(int mainGroupIndent) {
    Fit();
    auto* background = window_.findChild<TImage*>(QString(), Qt::FindDirectChildrenOnly);
    if (background)
        DressBackground(*background);
    if (IsOneOf(kGrowingWindows))
        Grow();
    for (QWidget* control : ControlsOf(window_)) {
        if (control != background)
            Dress(*control);
    }
    if (auto* group = window_.findChild<QWidget*>("MainGroupBox"); group && IsOneOf(kSetupWindows)) {
        const QSize extra = screen_ - kDesignSize;
        group->move(group->pos() + QPoint(extra.width() / 2 + mainGroupIndent, extra.height() / 4));
    }
}

void FormSkin::Fit() {
    const QSize size = window_.size();
    const bool isLarge = size.expandedTo(kSmallestFittedWindow) == size && size.boundedTo(screen_) == size;
    if (!isLarge && !IsOneOf(kMenuBar))
        return;
    placement_.scaleX = double(screen_.width()) / kDesignSize.width();
    if (isLarge) {
        placement_.scaleY = double(screen_.height()) / kDesignSize.height();
        Resize(window_, screen_ - QSize(0, IsOneOf(kSetupWindows) ? kMenuBarRoom : 0));
    } else {
        Resize(window_, {screen_.width(), size.height()});
    }
}

void FormSkin::DressBackground(TImage& picture) {
    const std::optional<QString> names = source_.Value("Form", picture.objectName());
    if (!names)
        return;
    QList<QImage> pieces;
    for (const QString& name : names->split(','))
        pieces << source_.Background(name);

    QImage background = pieces.first();
    if (kVideoBackgrounds.contains(picture.objectName()))
        background = ComposeVideoBackground(pieces, window_.size(), placement_);
    else if (picture.objectName() == "Image_SelSetup")
        background = ComposeMenuBackground(pieces, window_.size(), placement_);

    picture.setGeometry(window_.rect());
    picture.lower();
    if (!background.isNull())
        picture.SetPicture(QPixmap::fromImage(background));
}

// The viewer of a growing window takes three fifths of the extra width and keeps its shape.
void FormSkin::Grow() {
    constexpr double kViewerAspect = 1.41;
    const int width = (screen_.width() - kDesignSize.width()) / 5 * 3 + 1;
    placement_.growth = QSize(width, int(width / kViewerAspect + 1));
}

void FormSkin::Dress(QWidget& control) {
    if (auto* button = qobject_cast<TFlatBitBtn*>(&control))
        return DressButton(*button);
    if (auto* picture = qobject_cast<TImage*>(&control))
        return DressPicture(*picture);
    if (auto* shape = qobject_cast<TShape*>(&control))
        return DressShape(*shape);
    for (const auto& [kind, section] : kPlaceSections) {
        if (control.metaObject()->inherits(kind))
            return PlaceControl(control, section);
    }
}

void FormSkin::DressButton(TFlatBitBtn& button) {
    const QList<int> entry = SheetEntry(button);
    if (entry.isEmpty())
        return;
    if (const QImage faces = CutFromSheet(entry); !faces.isNull()) {
        button.SetNumGlyph(TFlatBitBtn::kFaceCount);
        button.SetGlyph(faces);
        if (auto* speedButton = qobject_cast<TFlatSpeedBtn*>(&button))
            splitLabels_.Adopt(*speedButton);
        button.resize(button.sizeHint());
    }

    auto* group = qobject_cast<SingleButtonGroup*>(button.parentWidget());
    QWidget& placed = group ? *static_cast<QWidget*>(group) : button;
    const int side = std::abs(entry[kBottom] - entry[kTop]) + 1;
    QPoint place = PlaceOf(placed, {entry[kX], entry[kY]}, {side, side});
    if (group && place.x() >= 0 && place.y() >= 0 && IsOneOf(kGrowingWindows) &&
        kCornerButtons.contains(button.objectName()))
        place = QPoint(screen_.width(), screen_.height()) - kCornerDistance;
    placed.resize(button.size());
    MoveOrRemove(placed, place);
    if (auto* bay = qobject_cast<ButtonBay*>(placed.parentWidget()))
        bay->updateGeometry();
}

void FormSkin::DressPicture(TImage& picture) {
    const QList<int> entry = SheetEntry(picture);
    if (entry.isEmpty())
        return;
    const QImage face = CutFromSheet(entry);
    picture.SetPicture(WithoutKeyColour(face));
    picture.setGeometry({QPoint(entry[kX], entry[kY]), face.size()});
}

void FormSkin::DressShape(TShape& shape) {
    const QList<int> entry = source_.Numbers("Shape", shape.objectName(), 4);
    if (entry.isEmpty())
        return;
    const QSize design(entry[2], entry[3]);
    shape.move(entry[0], entry[1]);
    shape.resize(IsOneOf(kVideoWindows) ? design + *placement_.growth
                                        : QSize(int(design.width() * placement_.scaleX),
                                                int(design.height() * placement_.scaleY)));
}

void FormSkin::PlaceControl(QWidget& control, const QString& section) {
    const QList<int> entry = source_.Numbers(section, control.objectName(), 2);
    if (entry.isEmpty())
        return;
    if (entry.value(2, -1) != -1 && entry.value(3, -1) != -1)
        control.resize(entry[2], entry[3]);
    QPoint place = PlaceOf(control, {entry[0], entry[1]}, control.size());

    // The calendar fills the stretched middle of the right-hand column.
    if (control.objectName() == "PanelCalendar" && IsOneOf(kVideoWindows) && place.y() >= 0) {
        place.setY(placement_.columnTop);
        control.resize(control.size() + QSize(0, placement_.growth->height()));
    }
    MoveOrRemove(control, place);
}

// Places within a container are the same on every screen, and a removed control stays removed.
QPoint FormSkin::PlaceOf(const QWidget& control, QPoint design, QSize extent) const {
    const bool isRemoved = design.x() < 0 || design.y() < 0;
    return isRemoved || control.parentWidget() != &window_ ? design : placement_.Place(design, extent);
}

// A button's or picture's entry: numbers it leaves out read -1, so a short entry places the control at
// (-1, -1), which removes a button.
QList<int> FormSkin::SheetEntry(const QWidget& control) const {
    if (!source_.Value(window_.objectName(), control.objectName()))
        return {};
    return source_.Numbers(window_.objectName(), control.objectName(), QList<int>(kFaceNumbers, -1));
}

QImage FormSkin::CutFromSheet(const QList<int>& entry) const {
    const QRect area = QRect::span({entry[kLeft], entry[kTop]}, {entry[kRight], entry[kBottom]});
    const QImage& sheet = source_.ButtonSheet();
    return sheet.rect().intersects(area) ? sheet.copy(area & sheet.rect()) : QImage();
}

bool FormSkin::IsOneOf(const QStringList& windowNames) const {
    return windowNames.contains(window_.objectName());
}

}  // namespace kelvo
