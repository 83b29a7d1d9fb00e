#include "ui/viewer/ZoomPanel.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kMargin = 9;
constexpr int kSliderWidth = 20;

QRect ToRect(const AreaRect& area) {
    return {area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top};
}

AreaRect ToArea(QRect rect) {
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect KeptInside(QPoint topLeft, QSize size, QSize preview) {
    size = size.boundedTo(preview);
    return {QPoint(std::clamp(topLeft.x(), 0, preview.width() - size.width()),
                   std::clamp(topLeft.y(), 0, preview.height() - size.height())),
            size};
}

// The frame of `ratio` with the centre of the stored one.
QRect FrameOf(const AreaRect& stored, int ratio, QSize preview) {
    const QRect old = ToRect(stored).isEmpty() ? QRect(QPoint(), preview) : ToRect(stored);
    const int percent = 100 - std::clamp(ratio, 0, ZoomPanel::kMaxRatio);
    const QSize size(preview.width() * percent / 100, preview.height() * percent / 100);
    const QPoint shift((old.width() - size.width()) / 2, (old.height() - size.height()) / 2);
    return KeptInside(old.topLeft() + shift, size, preview);
}

}  // namespace

ZoomRegion RegionOf(const DigitalZoom& zoom, QSize preview) {
    const int ratio = zoom.Enabled ? std::max(zoom.Ratio, 0) : 0;
    return {zoom.Enabled, preview, FrameOf(zoom.Rect, ratio, preview), ratio};
}

ZoomRegion ScreenControlRegionOf(const DigitalZoom& zoom, QSize preview, QSize picture, QSize area) {
    picture = picture.expandedTo({1, 1});
    const QSize frame(preview.width() * area.width() / picture.width(),
                      preview.height() * area.height() / picture.height());
    return {true, preview, KeptInside({zoom.Rect.Left, zoom.Rect.Top}, frame, preview), -1};
}

ZoomPanel::ZoomPanel(QSize preview, Switch onOff, QWidget* parent)
    : ControlGroup("Digital Zoom", preview + QSize(3 * kMargin + kSliderWidth, 2 * kMargin), parent),
      preview_(Named<CViewer>("PanelZoom", CViewer::Role::Zoomer, this)),
      slider_(Named<QSlider>("TrackZoom", Qt::Vertical, this)),
      switch_(Named<QCheckBox>("CheckZoom", this)),
      onOff_(onOff) {
    const int column = 2 * kMargin + preview.width();
    const int switchRoom = onOff == Switch::Present ? kSliderWidth + 2 : 0;
    preview_->setGeometry({QPoint(kMargin, kMargin), preview});
    slider_->setGeometry(column, kMargin, kSliderWidth, preview.height() - switchRoom);
    slider_->setRange(0, kMaxRatio);
    switch_->setGeometry(column + 2, height() - kMargin - kSliderWidth + 2, kSliderWidth, kSliderWidth);
    SetHint(slider_, Text::DigitalZoomAdjust);
    SetHint(switch_, Text::EnableDigitalZoom);

    connect(slider_, &QSlider::valueChanged, this, &ZoomPanel::SetRatio);
    connect(slider_, &QSlider::sliderReleased, this, &ZoomPanel::ZoomSettled);
    connect(switch_, &QCheckBox::clicked, this, &ZoomPanel::SwitchZoom);
    connect(preview_, &CViewer::MousePressed, this, &ZoomPanel::Grab);
    connect(preview_, &CViewer::MouseMoved, this, &ZoomPanel::Drag);
    connect(preview_, &CViewer::MouseReleased, this, &ZoomPanel::Release);
    SetZoom({});
}

void ZoomPanel::SetZoom(const DigitalZoom& zoom) {
    zoom_ = zoom;
    screenFrame_.reset();
    ShowZoom();
}

void ZoomPanel::SetScreenControl(const DigitalZoom& zoom, const ZoomRegion& region) {
    zoom_ = zoom;
    screenFrame_ = region.rect.size();
    ShowZoom();
}

ZoomRegion ZoomPanel::Region() const {
    const QSize preview = preview_->size();
    if (!screenFrame_)
        return RegionOf(zoom_, preview);
    return {true, preview, KeptInside({zoom_.Rect.Left, zoom_.Rect.Top}, *screenFrame_, preview), -1};
}

void ZoomPanel::SetRatio(int ratio) {
    zoom_ = {ratio > 0, ToArea(FrameOf(ToArea(Region().rect), ratio, preview_->size())), ratio};
    ShowZoom();
    emit ZoomChanged();
    if (!slider_->isSliderDown())
        emit ZoomSettled();
}

// Frame and ratio are kept while the zoom is off.
void ZoomPanel::SwitchZoom(bool on) {
    zoom_.Enabled = on;
    ShowZoom();
    emit ZoomChanged();
    emit ZoomSettled();
}

// A press beside the frame first centres it there.
void ZoomPanel::Grab(Qt::MouseButton button, QPoint position) {
    const ZoomRegion region = Region();
    if (button != Qt::LeftButton || !region.enabled)
        return;
    const QRect frame = region.rect;
    grip_ =
        frame.contains(position) ? position - frame.topLeft() : QPoint(frame.width() / 2, frame.height() / 2);
    Drag(position);
}

void ZoomPanel::Drag(QPoint position) {
    if (grip_)
        MoveFrame(position - *grip_);
    else
        slider_->setFocus();
}

void ZoomPanel::Release() {
    if (std::exchange(grip_, std::nullopt))
        emit ZoomSettled();
}

void ZoomPanel::MoveFrame(QPoint topLeft) {
    zoom_.Rect = ToArea(KeptInside(topLeft, Region().rect.size(), preview_->size()));
    ShowZoom();
    emit ZoomChanged();
}

void ZoomPanel::ShowZoom() {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(zoom_.Enabled ? zoom_.Ratio : 0);
    slider_->setEnabled(!screenFrame_);
    switch_->setChecked(zoom_.Enabled);
    switch_->setVisible(onOff_ == Switch::Present && !screenFrame_);
    SetHint(preview_, screenFrame_ ? Text::ScreenControl : Text::DigitalZoomPreview);
    preview_->SetZoom(Region());
}

}  // namespace kelvo
