#include "ui/playback/calendar/TimeBar.h"

#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

struct Scale {
    int cells;
    int tickEvery;
    int numberEvery;
};
constexpr Scale kHourScale{24, 1, 2};
constexpr Scale kMinuteScale{60, 5, 10};

constexpr int kMargin = 8;  // room for half a number at either end
constexpr int kScaleHeight = 17;
constexpr int kCellHeight = 16;
constexpr int kShortTick = 2;
constexpr int kLongTick = 4;
constexpr int kNumberSize = 10;
constexpr std::pair kNoSelection{0, -1};

constexpr QColor kSelected(0xC0, 0xC0, 0xC0);
constexpr QColor kKindColours[] = {colours::kRecording, QColor(0xF5, 0xD0, 0x2B), colours::kAccent};

const Scale& ScaleOf(TimeBar::Unit unit) {
    return unit == TimeBar::Unit::Hours ? kHourScale : kMinuteScale;
}

}  // namespace

TimeBar::TimeBar(Unit unit, QWidget* parent) : QWidget(parent), unit_(unit) {
    setObjectName(unit == Unit::Hours ? "TimeHour" : "TimeMin");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SetMarks({});
}

void TimeBar::SetMarks(CellMarks marks) {
    marks_ = std::move(marks);
    marks_.resize(ScaleOf(unit_).cells);
    Select(kNoSelection.first, kNoSelection.second);
}

void TimeBar::Select(int first, int last) {
    selection_ = {first, last};
    update();
}

std::optional<std::pair<int, int>> TimeBar::Selection() const {
    std::optional<std::pair<int, int>> range;
    for (int cell = std::max(selection_.first, 0); cell <= selection_.second && cell < CellCount(); ++cell) {
        if (marks_[cell])
            range = {range ? range->first : cell, cell};
    }
    return range;
}

int TimeBar::CellLeft(int cell) const {
    return kMargin + (width() - 2 * kMargin) * cell / CellCount();
}

QRect TimeBar::CellRect(int cell) const {
    return {CellLeft(cell), unit_ == Unit::Hours ? 0 : kScaleHeight, CellLeft(cell + 1) - CellLeft(cell) - 1,
            height() - kScaleHeight};
}

int TimeBar::CellAt(QPoint point) const {
    int cell = CellCount() - 1;
    while (cell > 0 && point.x() < CellLeft(cell))
        --cell;
    return cell;
}

QColor TimeBar::CellColour(int cell) const {
    if (!marks_[cell])
        return palette().color(QPalette::Active, QPalette::Button);
    const bool selected = cell >= selection_.first && cell <= selection_.second;
    return selected ? kSelected : kKindColours[int(*marks_[cell])];
}

QSize TimeBar::sizeHint() const {
    constexpr int kRowWidth = 600;
    return {kRowWidth + 2 * kMargin, kCellHeight + kScaleHeight};
}

void TimeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int cell = 0; cell < CellCount(); ++cell)
        painter.fillRect(CellRect(cell), CellColour(cell));
    PaintScale(painter);
}

void TimeBar::PaintScale(QPainter& painter) const {
    const Scale& scale = ScaleOf(unit_);
    const bool below = unit_ == Unit::Hours;
    const int top = below ? height() - kScaleHeight : 0;
    QFont numbers = font();
    numbers.setPixelSize(kNumberSize);
    painter.setFont(numbers);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int cell = 0; cell <= scale.cells; cell += scale.tickEvery) {
        const bool numbered = cell % scale.numberEvery == 0;
        const int x = CellLeft(cell) - 1;
        const int length = numbered ? kLongTick : kShortTick;
        painter.fillRect(x, below ? top : kScaleHeight - length, 1, length, painter.pen().color());
        if (numbered) {
            const QRect box(x - kMargin, below ? top + kLongTick : 0, 2 * kMargin + 1,
                            kScaleHeight - kLongTick);
            painter.drawText(box, Qt::AlignCenter, QString::number(cell));
        }
    }
}

void TimeBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    anchor_ = CellAt(event->pos());
    emit Dragged(*anchor_, *anchor_);
}

void TimeBar::mouseMoveEvent(QMouseEvent* event) {
    if (anchor_)
        emit Dragged(*anchor_, CellAt(event->pos()));
}

void TimeBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !anchor_)
        return;
    const int anchor = *std::exchange(anchor_, std::nullopt);
    const int cell = CellAt(event->pos());
    emit Dragged(anchor, cell);
    emit DragEnded();
    if (cell == anchor && marks_[cell])
        emit CellClicked(cell);
}

void TimeBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const int cell = CellAt(event->pos()); event->button() == Qt::LeftButton && marks_[cell])
        emit CellDoubleClicked(cell);
}

}  // namespace kelvo
