#include "ui/emap/canvas/MapZoomGroup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QRadioButton>

#include "ui/emap/canvas/MapOverview.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

constexpr int kLastPosition = 90;
constexpr QSize kTrackSize{24, 180};

constexpr struct {
    FitMode mode;
    const char* objectName;
    const char* caption;
} kModeButtons[] = {
    {FitMode::Window, "RadioButton1", "Fit To Window"},
    {FitMode::ActualSize, "RadioButton2", "Fit To 1:1"},
    {FitMode::Height, "RadioButton3", "Fit To Height"},
    {FitMode::Width, "RadioButton4", "Fit To Width"},
};

void KeepRoomWhenHidden(QWidget& control) {
    QSizePolicy policy = control.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control.setSizePolicy(policy);
}

}  // namespace

MapZoomGroup::MapZoomGroup(MapCanvas& canvas, QWidget* parent)
    : QGroupBox("MapZoom", parent),
      canvas_(canvas),
      track_(Named<QSlider>("TrackZoom", Qt::Vertical)),
      check_(Named<QCheckBox>("CheckZoom", "Zoom")) {
    setObjectName("MaplZoomGroup");
    track_->setRange(0, kLastPosition);
    track_->setPageStep(1);
    track_->setFixedSize(kTrackSize);
    check_->setChecked(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(new MapOverview(canvas), 0, Qt::AlignHCenter);
    for (const auto& row : kModeButtons) {
        modes_.addButton(Named<QRadioButton>(row.objectName, row.caption), int(row.mode));
        column->addWidget(modes_.button(int(row.mode)));
    }
    column->addWidget(check_);
    column->addWidget(track_, 0, Qt::AlignHCenter);
    for (QWidget* control : QWidgetList{this, check_, track_})
        KeepRoomWhenHidden(*control);
    hide();

    canvas.installEventFilter(this);
    connect(&canvas, &MapCanvas::ViewChanged, this, &MapZoomGroup::ShowView);
    connect(&canvas, &MapCanvas::PictureChanged, this, [this] { switchedOff_.reset(); });
    connect(track_, &QSlider::valueChanged, this, &MapZoomGroup::TrackZoomChange);
    connect(check_, &QCheckBox::clicked, this, &MapZoomGroup::CheckZoomClick);
    connect(&modes_, &QButtonGroup::idClicked, this, [this](int mode) { ChooseMode(FitMode(mode)); });
}

bool MapZoomGroup::eventFilter(QObject*, QEvent* event) {
    if (!track_->isVisible())
        return false;
    if (event->type() == QEvent::MouseButtonPress)
        track_->setFocus();
    return event->type() == QEvent::Wheel && static_cast<QObject*>(track_)->event(event);
}

void MapZoomGroup::ShowView() {
    const MapView& view = canvas_.View();
    setVisible(canvas_.HasPicture());
    for (const auto& row : kModeButtons)
        modes_.button(int(row.mode))->setEnabled(view.Offers(row.mode));
    modes_.button(int(view.Mode()))->setChecked(true);
    track_->setVisible(view.Mode() != FitMode::ActualSize);
    check_->setVisible(view.Mode() != FitMode::ActualSize);
    const QSignalBlocker quiet(track_);
    track_->setValue(MapView::kWhole - view.Zoom());
}

void MapZoomGroup::TrackZoomChange(int position) {
    check_->setChecked(position != 0);
    MapView view = std::exchange(switchedOff_, std::nullopt).value_or(canvas_.View());
    view.ZoomAt(view.Centre(), MapView::kWhole - position);
    canvas_.SetView(view);
}

// Switched on again, the track goes halfway back to where it was.
void MapZoomGroup::CheckZoomClick(bool on) {
    if (on && switchedOff_) {
        track_->setValue((MapView::kWhole - switchedOff_->Zoom()) / 2);
    } else if (!on) {
        const MapView before = canvas_.View();
        track_->setValue(0);
        switchedOff_ = before;
    }
}

void MapZoomGroup::ChooseMode(FitMode mode) {
    switchedOff_.reset();
    MapView view = canvas_.View();
    view.FitPicture(mode);
    canvas_.SetView(view);
    if (track_->isVisible())
        track_->setFocus();
}

}  // namespace kelvo
