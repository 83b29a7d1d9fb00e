#include "ui/setup/camera/pages/WeekGrid.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/foundation/Texts.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

constexpr QRect kWeek(0, 0, WeeklyPlan::kHours, WeeklyPlan::kDays);
constexpr int kHeading = -1;
constexpr int kDayColumnWidth = 52;
constexpr int kRowHeight = 26;
constexpr Text kDayNames[] = {Text::Mon, Text::Tue, Text::Wed, Text::Thu, Text::Fri, Text::Sat, Text::Sun};

QRect HoursUnder(QPoint cell) {
    QRect hours = kWeek;
    if (cell.x() != kHeading)
        hours &= QRect(cell.x(), 0, 1, kWeek.height());
    if (cell.y() != kHeading)
        hours &= QRect(0, cell.y(), kWeek.width(), 1);
    return hours;
}

}  // namespace

QColor ColourOf(RecordMode mode) {
    switch (mode) {
        case RecordMode::Normal:
            return colours::kRecording;
        case RecordMode::Motion:
            return {0xF7, 0xD0, 0x2C};
        case RecordMode::Event:
            return colours::kAccent;
        case RecordMode::MotionAndEvent:
            return {0x30, 0xA4, 0x6C};
        default:
            return Qt::white;
    }
}

WeekGrid::WeekGrid() {
    setObjectName("WeekGrid");
    setFixedHeight((kWeek.height() + 1) * kRowHeight + 1);
}

void WeekGrid::SetPlan(const WeeklyPlan& plan) {
    plan_ = plan;
    update();
}

void WeekGrid::Select(QRect hours) {
    selection_ = hours;
    SetBlinkPhase(true);
}

void WeekGrid::SetBlinkPhase(bool on) {
    blinkOn_ = on;
    update();
}

QRect WeekGrid::CellRect(QPoint cell) const {
    const int cellWidth = std::max((width() - kDayColumnWidth - 1) / kWeek.width(), 1);
    const int top = (cell.y() + 1) * kRowHeight;
    return cell.x() == kHeading ? QRect(0, top, kDayColumnWidth, kRowHeight)
                                : QRect(kDayColumnWidth + cell.x() * cellWidth, top, cellWidth, kRowHeight);
}

// Outside the grid it is the nearest cell.
QPoint WeekGrid::CellAt(QPoint position) const {
    const QRect first = CellRect({0, 0});
    const QPoint offset = position - first.topLeft();
    return {offset.x() < 0 ? kHeading : std::min(offset.x() / first.width(), kWeek.right()),
            offset.y() < 0 ? kHeading : std::min(offset.y() / first.height(), kWeek.bottom())};
}

void WeekGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintHeadings(painter);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    painter.setPen(colours::kLightLine);
    for (int hour = 0; hour < kWeek.width(); ++hour) {
        for (int day = 0; day < kWeek.height(); ++day) {
            const bool isSilver = (blinkOn_ || pressedCell_) && selection_.contains(hour, day);
            painter.setBrush(isSilver ? kSelectionSilver : ColourOf(plan_.Modes[hour][day]));
            painter.drawRect(CellRect({hour, day}));
        }
    }
    if (!selection_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CellRect(selection_.topLeft()) | CellRect(selection_.bottomRight()));
    }
}

void WeekGrid::PaintHeadings(QPainter& painter) const {
    const auto paint = [&](QPoint cell, const QString& text) {
        painter.setPen(colours::kLightLine);
        painter.drawRect(CellRect(cell));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(CellRect(cell), Qt::AlignCenter, text);
    };
    paint({kHeading, kHeading}, UiText(Text::All));
    for (int hour = 0; hour < kWeek.width(); ++hour)
        paint({hour, kHeading}, QString::number(hour));
    for (int day = 0; day < kWeek.height(); ++day)
        paint({kHeading, day}, UiText(kDayNames[day]));
}

void WeekGrid::mousePressEvent(QMouseEvent* event) {
    pressedCell_ = CellAt(event->pos());
    emit Pressed();
    mouseMoveEvent(event);
}

void WeekGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedCell_ || !kWeek.contains(*pressedCell_))
        return;
    Select(QRect::span(*pressedCell_, CellAt(event->pos())) & kWeek);
}

void WeekGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (const QPoint cell = CellAt(event->pos()); std::exchange(pressedCell_, std::nullopt) == cell)
        Select(HoursUnder(cell));
}

}  // namespace kelvo
