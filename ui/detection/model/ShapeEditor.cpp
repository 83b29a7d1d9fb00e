#include "ui/detection/model/ShapeEditor.h"

#include <cmath>

namespace kelvo {
namespace {

constexpr int kCell = 4;
constexpr int kShortestLine = 12;
constexpr int kEdgeReach = 2;
constexpr int kLineReach = 10;
constexpr int kUprightWidth = 5;  // a line no wider than this is hit anywhere in its bounds
constexpr uint32_t kAreaColours[detect_info::kAreaCount] = {0xFF0000, 0x00FF00, 0x0000FF};

QPoint Snapped(QPoint point) {
    return {point.x() / kCell * kCell, point.y() / kCell * kCell};
}

// From the anchor's cell to the pointer's, both included.
AreaRect Spanned(QPoint anchor, QPoint point) {
    return {std::max(std::min(anchor.x(), point.x()), 0), std::max(std::min(anchor.y(), point.y()), 0),
            std::min(std::max(anchor.x(), point.x()) + kCell, kReferenceWidth),
            std::min(std::max(anchor.y(), point.y()) + kCell, kReferenceHeight)};
}

bool IsBetween(int value, int a, int b) {
    return value + kEdgeReach >= std::min(a, b) && value - kEdgeReach <= std::max(a, b);
}

bool IsOnEdge(const AreaRect& area, QPoint point) {
    const auto isNear = [](int value, int edge) { return IsBetween(value, edge, edge); };
    return !area.IsEmpty() && IsBetween(point.x(), area.Left, area.Right) &&
           IsBetween(point.y(), area.Top, area.Bottom) &&
           (isNear(point.x(), area.Left) || isNear(point.x(), area.Right) || isNear(point.y(), area.Top) ||
            isNear(point.y(), area.Bottom));
}

bool IsOnLine(const line_info& line, QPoint point) {
    if (line.IsEmpty() || !IsBetween(point.x(), line.x1, line.x2) || !IsBetween(point.y(), line.y1, line.y2))
        return false;
    const double width = double(line.x1) - line.x2;
    if (std::abs(width) <= kUprightWidth)
        return true;
    const double slope = (double(line.y1) - line.y2) / width;
    return std::abs(std::trunc(slope * (point.x() - double(line.x1)) + line.y1 - point.y())) <= kLineReach;
}

}  // namespace

ShapeEditor::ShapeEditor(detect_info& record) : record_(record), abilities_(AbilitiesOf(record.Type)) {
    if (abilities_.HasShapes())
        mode_ = Mode::AreasAndLines;
    else if (abilities_.HasSizeFilter)
        mode_ = Mode::SizeFilter;
}

void ShapeEditor::Press(Qt::MouseButton button, QPoint point) {
    if (button != Qt::LeftButton || mode_ == Mode::None)
        return;
    if (DrawsLines()) {
        anchor_ = point;
        line_ = {point.x(), point.y(), point.x(), point.y()};
        return;
    }
    if (mode_ == Mode::AreasAndLines) {
        const auto first = record_.Areas.begin();
        slot_ = int(std::ranges::find_if(first, first + abilities_.MaxAreas - 1, &AreaRect::IsEmpty) - first);
    }
    anchor_ = Snapped(point);
    DraggedRect() = Spanned(*anchor_, *anchor_);
}

void ShapeEditor::Move(QPoint point) {
    if (!anchor_)
        return;
    if (DrawsLines()) {
        line_.x2 = std::clamp(point.x(), 0, kReferenceWidth);
        line_.y2 = std::clamp(point.y(), 0, kReferenceHeight);
        record_.Lines[slot_] = line_;
    } else {
        DraggedRect() = Spanned(*anchor_, Snapped(point));
    }
}

void ShapeEditor::Release(Qt::MouseButton button, QPoint point) {
    if (std::exchange(anchor_, std::nullopt)) {
        if (DrawsLines())
            return FinishLine();
        if (AreaRect& rect = DraggedRect();
            (rect.Right - rect.Left) * (rect.Bottom - rect.Top) <= kCell * kCell)
            rect = {};
    } else if (button == Qt::RightButton && mode_ != Mode::None) {
        if (!DrawsLines())
            DeleteAreaAt(point);
        else if (record_.Type == DetectType::Boundary)
            TurnLineAt(point);
    }
}

void ShapeEditor::FinishLine() {
    line_info& line = record_.Lines[slot_];
    if (std::hypot(line_.x2 - line_.x1, line_.y2 - line_.y1) < kShortestLine)
        line.x1 = line.y1 = line.x2 = line.y2 = 0;
    else
        slot_ = (slot_ + 1) % abilities_.MaxLines;
}

void ShapeEditor::DeleteAreaAt(QPoint point) {
    const auto hit =
        std::ranges::find_if(record_.Areas, [&](const AreaRect& area) { return IsOnEdge(area, point); });
    if (hit != record_.Areas.end())
        *hit = {};
}

void ShapeEditor::TurnLineAt(QPoint point) {
    const auto hit =
        std::ranges::find_if(record_.Lines, [&](const line_info& line) { return IsOnLine(line, point); });
    if (hit != record_.Lines.end())
        hit->dir = hit->dir >= 1 ? -1 : hit->dir + 1;
}

void ShapeEditor::SelectAll() {
    record_.Areas = {AreaRect{0, 0, kReferenceWidth, kReferenceHeight}};
}

void ShapeEditor::ClearAreasAndLines() {
    record_.Areas = {};
    record_.Lines = {};
    slot_ = 0;
}

OSDParam ShapeEditor::NoShapes() {
    return {.zones = std::vector<rect_info>(),
            .lines = std::vector<line_info>(),
            .linePairs = std::vector<line_info>(),
            .marker = AreaRect()};
}

OSDParam ShapeEditor::Overlay() const {
    OSDParam overlay = NoShapes();
    if (mode_ == Mode::SizeFilter)
        overlay.marker = record_.SizeFilter;
    if (mode_ != Mode::AreasAndLines)
        return overlay;
    for (int slot = 0; slot < detect_info::kAreaCount; ++slot) {
        if (!record_.Areas[slot].IsEmpty())
            overlay.zones->push_back({.Rect = record_.Areas[slot], .Colour = kAreaColours[slot]});
    }
    if (DrawsLines()) {
        auto& lines = record_.Type == DetectType::Counting ? overlay.linePairs : overlay.lines;
        lines->assign(record_.Lines.begin(), record_.Lines.end());
    }
    return overlay;
}

}  // namespace kelvo
