#include "ui/viewer/CViewer.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "core/foundation/Texts.h"
#include "core/video/filter/DetectGeometry.h"

namespace kelvo {

CViewer::CViewer(Role role, QWidget* parent)
    : QWidget(parent), role_(role), blinker_([this] { Change(state_.eventFrame, blinker_.Colour()); }) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    state_.showStatus = role == Role::Live;
    if (role == Role::Zoomer)
        state_.zoomFrame = zoom_;
    connect(&inbox_, &PictureInbox::Filled, this, &CViewer::TakePicture, Qt::QueuedConnection);
}

CViewer::~CViewer() {
    if (filter_ && !source_) {
        for (CViewer* pane : attached_)
            pane->SetMessage(UiText(Text::NoIPCam));
    }
    while (!attached_.empty())
        attached_.back()->AttachTo(nullptr);
    LinkFilter(nullptr);
}

void CViewer::LinkFilter(std::shared_ptr<VornFilterObj> filter) {
    SetSource(nullptr);
    SetFilter(filter);
}

bool CViewer::AttachTo(CViewer* source) {
    if (!CanAttachTo(source))
        return false;
    if (source && source == source_)
        return true;
    SetSource(source);
    SetFilter(source ? source->filter_ : nullptr);
    if (source)
        SetMessage(source->state_.texts.message);
    return true;
}

bool CViewer::CanAttachTo(const CViewer* source) const {
    while (source && source != this)
        source = source->source_;
    return !source;
}

void CViewer::SetSource(CViewer* source) {
    if (CViewer* old = std::exchange(source_, source)) {
        std::erase(old->attached_, this);
        old->UpdateNeed();
        ForgetEvents();
    }
    if (source) {
        source->attached_.push_back(this);
        source->UpdateNeed();
        SetMotion(source->state_.lamps.motion);
        SetAlarm(source->state_.lamps.alarm);
    }
}

// The pane that reported them will not tell when they end.
void CViewer::ForgetEvents() {
    state_.overlay = {};
    state_.lamps.motion = state_.lamps.alarm = false;
    blinker_.SetEvents(false, false);
    update();
    for (CViewer* pane : attached_)
        pane->ForgetEvents();
}

void CViewer::SetFilter(const std::shared_ptr<VornFilterObj>& filter) {
    if (filter != filter_) {
        if (filter_)
            filter_->RemoveDisplayWindow(inbox_);
        filter_ = filter;
        inbox_.Take();
        state_.picture = {};
        update();
    }
    ListenToFilter();
    UpdateTarget();
    for (CViewer* pane : attached_)
        pane->SetFilter(filter);
}

void CViewer::ListenToFilter() {
    filterListener_ = std::make_unique<QObject>();
    if (!filter_)
        return;
    connect(filter_.get(), &VornFilterObj::VideoSizeChanged, filterListener_.get(),
            [this] { UpdateTarget(); });
    if (!OwnsStream())
        return;
    connect(
        filter_.get(), &VornFilterObj::OverlayChanged, filterListener_.get(),
        [this](const OSDParam& change) { ApplyOverlay(change); }, Qt::QueuedConnection);
    ApplyOverlay(DetectOverlay(filter_->DetectSettings()));
}

bool CViewer::OwnsStream() const {
    return filter_ && !source_ && (role_ == Role::Live || role_ == Role::Playback);
}

bool CViewer::IsPictureNeeded() const {
    return CanBeSeen() || std::ranges::any_of(attached_, &CViewer::IsPictureNeeded);
}

void CViewer::SetOptions(const ViewerOptions& options) {
    options_ = options;
    UpdateTarget();
    update();
}

void CViewer::SetCaption(const QString& caption) {
    setAccessibleName(caption);
    Change(state_.texts.caption, caption);
}

void CViewer::ShowCaption(bool show) {
    Change(state_.texts.showCaption, show);
}

void CViewer::ShowTime(bool show) {
    Change(state_.texts.showTime, show);
}

void CViewer::ShowDate(bool show) {
    Change(state_.texts.showDate, show);
}

void CViewer::ShowStatus(bool show) {
    Change(state_.showStatus, show);
}

void CViewer::SetRecording(bool on) {
    Change(state_.lamps.recording, on);
}

void CViewer::SetSelected(bool selected) {
    Change(state_.selected, selected);
}

void CViewer::SetHighlightRect(std::optional<QRect> rect) {
    Change(state_.highlight, rect);
}

void CViewer::SetMessage(const QString& message) {
    const bool keepsImage = options_.keepImageWhenVideoLoss && OwnsStream() && !VideoSize().isEmpty();
    Change(state_.texts.message, keepsImage ? QString() : message);
    for (CViewer* pane : attached_)
        pane->SetMessage(state_.texts.message);
}

void CViewer::SetMotion(bool on) {
    Change(state_.lamps.motion, on);
    blinker_.SetEvents(on, state_.lamps.alarm);
    for (CViewer* pane : attached_)
        pane->SetMotion(on);
}

void CViewer::SetAlarm(bool on) {
    Change(state_.lamps.alarm, on);
    blinker_.SetEvents(state_.lamps.motion, on);
    if (!on && OwnsStream()) {
        SetOSD({.zones = std::vector<rect_info>(), .text = QString()});
        filter_->ResetAlarms();
    }
    for (CViewer* pane : attached_)
        pane->SetAlarm(on);
}

void CViewer::SetOSD(const OSDParam& change) {
    if (filterListener_)
        QCoreApplication::sendPostedEvents(filterListener_.get());  // the filter's earlier changes go first
    ApplyOverlay(change);
    for (CViewer* pane : attached_)
        pane->SetOSD(change);
}

void CViewer::ApplyOverlay(const OSDParam& change) {
    state_.overlay.Apply(change);
    update();
}

void CViewer::SetActualSize(bool on) {
    actualSize_ = on;
    UpdateTarget();
}

void CViewer::SetZoom(const ZoomRegion& zoom) {
    zoom_ = zoom;
    if (role_ == Role::Zoomer)
        Change(*state_.zoomFrame, zoom);
    UpdateTarget();
}

QSize CViewer::VideoSize() const {
    return filter_ ? filter_->VideoSize() : QSize(0, 0);
}

bool CViewer::IsLargePicture() const {
    return actualSize_ && !(VideoSize() - options_.designSize).isEmpty();
}

QRect CViewer::PictureRect() const {
    return state_.picture.image.isNull() ? QRect() : PictureArea(state_.picture, devicePixelRatio());
}

View CViewer::WantedView() const {
    View view{.area = size() * devicePixelRatio()};
    if (role_ == Role::Zoomer || role_ == Role::Setup)
        return view;
    const bool sizeOverrules = role_ == Role::Live && actualSize_;
    view.actualSize = actualSize_;
    view.keepAspect = options_.keepAspect && !sizeOverrules;
    if (sizeOverrules ? IsLargePicture() : zoom_.enabled)
        view.zoom = {zoom_.reference, zoom_.rect};
    return view;
}

void CViewer::UpdateTarget() {
    if (filter_ && CanBeSeen())
        filter_->AttachWindow(inbox_, WantedView());
    else if (filter_)
        filter_->RemoveDisplayWindow(inbox_);
    UpdateNeed();
}

void CViewer::UpdateNeed() {
    const auto report = [this] {
        if (const bool needed = IsPictureNeeded(); std::exchange(needed_, needed) != needed)
            emit PictureNeededChanged(needed);
    };
    QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
    if (source_)
        source_->UpdateNeed();
}

void CViewer::TakePicture() {
    if (auto picture = inbox_.Take()) {
        state_.picture = std::move(*picture);
        update();
    }
}

void CViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    face_.Paint(painter, rect(), state_, options_);
}

void CViewer::resizeEvent(QResizeEvent*) {
    UpdateTarget();
}

void CViewer::showEvent(QShowEvent*) {
    shown_ = true;
    UpdateTarget();
}

void CViewer::hideEvent(QHideEvent*) {
    shown_ = false;
    state_.texts.revealed = false;
    UpdateTarget();
}

void CViewer::mousePressEvent(QMouseEvent* event) {
    clickBegun_ = event->button() == Qt::LeftButton;
    Change(state_.texts.revealed, clickBegun_ && role_ == Role::Live);
    emit MousePressed(event->button(), event->pos());
}

void CViewer::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved(event->pos());
}

void CViewer::mouseReleaseEvent(QMouseEvent* event) {
    Change(state_.texts.revealed, false);
    if (std::exchange(clickBegun_, false) && rect().contains(event->pos()))
        emit Clicked();
    emit MouseReleased(event->button(), event->pos());
}

void CViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
    else
        mousePressEvent(event);
}

}  // namespace kelvo
