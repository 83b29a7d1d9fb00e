#include "ui/playback/list/RangeBars.h"

#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr int kBarHeight = 27;
constexpr int kOverviewWidth = 500;
constexpr int kDetailWidth = 600;
constexpr int kWindowEdge = 2;
constexpr auto kWheelTick = 300ms;

constexpr QColor kEmpty(0x80, 0x80, 0x80);
constexpr QColor kWindow(0xA6, 0xCA, 0xF0);
constexpr QColor kRecordedInWindow(0x80, 0x60, 0xFF);
constexpr QColor kDragged(0x6D, 0x6D, 0x6D);
constexpr QColor kRecordedAndDragged(0x00, 0x80, 0x80);
constexpr QColor kHovered(0xC0, 0xC0, 0xC0);

}  // namespace

RangeBar::RangeBar(const char* objectName, int width, MarkColours marks, QWidget* parent)
    : QWidget(parent), marks_(marks) {
    setObjectName(objectName);
    setFixedSize(width, kBarHeight);
}

void RangeBar::SetScale(std::optional<RangeScale> scale, const VornResultList& periods) {
    scale_ = scale;
    recorded_ = scale ? scale->Recorded(periods) : std::vector<bool>();
    Mark({});
}

void RangeBar::Mark(ColumnWindow columns) {
    marked_ = columns;
    update();
}

int RangeBar::ColumnOf(const QSinglePointEvent& event) const {
    return std::clamp(int(event.position().x()), 0, width() - 1);
}

void RangeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int column = 0; column < width(); ++column) {
        const MarkColours colours =
            marked_.Contains(column) ? marks_ : MarkColours{kEmpty, colours::kRecording};
        painter.fillRect(column, 0, 1, height(), IsRecorded(column) ? colours.recorded : colours.empty);
    }
}

OverviewBar::OverviewBar(QWidget* parent)
    : RangeBar("VideoListAllImage", kOverviewWidth, {kWindow, kRecordedInWindow}, parent) {}

void OverviewBar::paintEvent(QPaintEvent* event) {
    RangeBar::paintEvent(event);
    QPainter painter(this);
    for (const int top : {0, height() - kWindowEdge})
        painter.fillRect(Marked().left, top, Marked().width, kWindowEdge, kWindow);
}

RecordPeriod OverviewBar::MoveWindow(int left) {
    const int columns = Marked().width;
    left = std::clamp(left, 0, width() - columns);
    Mark({left, columns});
    return {Scale()->TimeAt(left), Scale()->TimeAt(left + columns - 1)};
}

// A press beside the window first centres it there.
void OverviewBar::mousePressEvent(QMouseEvent* event) {
    if (!Scale() || event->button() != Qt::LeftButton)
        return;
    const int column = ColumnOf(*event);
    grip_ = Marked().Contains(column) ? column - Marked().left : Marked().width / 2;
    mouseMoveEvent(event);
}

void OverviewBar::mouseMoveEvent(QMouseEvent* event) {
    if (grip_)
        emit WindowDragged(MoveWindow(ColumnOf(*event) - *grip_));
}

void OverviewBar::mouseReleaseEvent(QMouseEvent*) {
    if (std::exchange(grip_, std::nullopt))
        emit RangeChosen(MoveWindow(Marked().left));
}

void OverviewBar::wheelEvent(QWheelEvent* event) {
    if (const int angle = event->angleDelta().y(); Scale() && angle != 0)
        emit RangeChosen(MoveWindow(Marked().left + (angle > 0 ? 1 : -1)));
}

DetailBar::DetailBar(QWidget* parent)
    : RangeBar("VideoListImage", kDetailWidth, {kDragged, kRecordedAndDragged}, parent) {
    setMouseTracking(true);
    wheelTimer_.setInterval(kWheelTick);
    connect(&wheelTimer_, &QTimer::timeout, this, &DetailBar::ZoomByWheel);
}

void DetailBar::paintEvent(QPaintEvent* event) {
    RangeBar::paintEvent(event);
    if (hovered_)
        QPainter(this).fillRect(*hovered_, 0, 1, height(), kHovered);
}

void DetailBar::Hover(std::optional<int> column) {
    hovered_ = column;
    update();
    emit Hovered(column);
}

void DetailBar::mousePressEvent(QMouseEvent* event) {
    if (Scale() && event->button() == Qt::LeftButton)
        anchor_ = ColumnOf(*event);
}

void DetailBar::mouseMoveEvent(QMouseEvent* event) {
    const int column = ColumnOf(*event);
    if (anchor_)
        Mark({std::min(*anchor_, column), std::abs(column - *anchor_) + 1});
    Hover(IsRecorded(column) || Marked().Contains(column) ? std::optional(column) : std::nullopt);
}

void DetailBar::mouseReleaseEvent(QMouseEvent* event) {
    const int column = ColumnOf(*event);
    const int anchor = std::exchange(anchor_, std::nullopt).value_or(column);
    Mark({});
    if (anchor != column)
        emit RangeChosen(
            {Scale()->TimeAt(std::min(anchor, column)), Scale()->TimeAt(std::max(anchor, column) + 1)});
}

void DetailBar::wheelEvent(QWheelEvent* event) {
    wheelAngle_ += event->angleDelta().y();
    wheelColumn_ = ColumnOf(*event);
    if (!wheelTimer_.isActive())
        wheelTimer_.start();
}

void DetailBar::ZoomByWheel() {
    const int angle = std::exchange(wheelAngle_, 0);
    const int steps = WheelZoomSteps(angle, std::exchange(previousAngle_, angle));
    if (angle == 0)
        wheelTimer_.stop();
    else if (Scale())
        emit ZoomRequested(wheelColumn_, angle > 0 ? steps : -steps);
}

}  // namespace kelvo
