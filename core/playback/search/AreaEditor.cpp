#include "core/playback/search/AreaEditor.h"

#include <cmath>

namespace kelvo {
namespace {

constexpr int kCell = 4;  // also the side of a searched block
constexpr QSize kPictureWithoutStream{360, 240};
constexpr int kShortestLine = 12;
constexpr int kLineReach = 10;
constexpr int kLineMargin = 2;

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kAreaColours[] = {0xFF0000, 0x00FF00, kRed};

QPoint Snapped(QPoint point) {
    return {point.x() - point.x() % kCell, point.y() - point.y() % kCell};
}

bool IsNear(QLine line, QPoint point) {
    const bool isSteep = std::abs(line.dx()) <= kCell;
    const bool isLevelWithIt =
        isSteep ||
        std::abs(line.y1() + line.dy() * (point.x() - line.x1()) / line.dx() - point.y()) <= kLineReach;
    return isLevelWithIt && (QRect::span(line.p1(), line.p2()) + (QMargins() + kLineMargin)).contains(point);
}

}  // namespace

DetectTraits DetectTraits::Of(DetectType type) {
    switch (type) {
        using enum DetectType;
        case NormalMotion:
            return {.hasSensitivity = true, .areaCount = detect_info::kAreaCount};
        case MissingObj:
        case ForeignObj:
            return {.hasSensitivity = true, .hasInterval = true, .areaCount = detect_info::kAreaCount};
        case LossFocus:
        case Occlusion:
        case Redirection:
            return {.hasSensitivity = true, .hasInterval = true};
        case Boundary:
        case Counting:
            return {.hasSensitivity = true, .lineCount = 2};
        case ObjectTracking:
            return {.hasSensitivity = true};
        default:
            return {};
    }
}

void AreaEditor::SetType(DetectType type) {
    settings_.Type = type;
    slot_ = 0;
}

void AreaEditor::SetPicture(QSize size) {
    picture_ = size.isEmpty() ? kPictureWithoutStream : size;
}

void AreaEditor::Press(QPoint point) {
    anchor_ = OnCanvas(point);
    if (DetectTraits::Of(settings_.Type).areaCount > 0 && style_ == Style::Areas) {
        const auto first = settings_.Areas.begin();
        slot_ = int(std::ranges::find_if(first, settings_.Areas.end() - 1, &AreaRect::IsEmpty) - first);
    }
    Move(point);
}

void AreaEditor::Move(QPoint point) {
    if (!anchor_ || DetectTraits::Of(settings_.Type).areaCount == 0)
        return;
    if (style_ == Style::Rectangle)
        return DragBlocks(point);
    const QRect area = DraggedArea(point);
    const QPoint from = ToGrid(area.topLeft());
    const QPoint to = ToGrid(area.bottomRight() + QPoint(1, 1));
    settings_.Areas[slot_] = {from.x(), from.y(), to.x(), to.y()};
}

void AreaEditor::Release(QPoint point) {
    if (!anchor_)
        return;
    Move(point);
    const DetectTraits traits = DetectTraits::Of(settings_.Type);
    if (traits.lineCount > 0)
        FinishLine({*anchor_, OnCanvas(point)});
    else if (const QRect area = DraggedArea(point);
             style_ == Style::Areas && traits.areaCount > 0 && area.width() * area.height() <= kCell * kCell)
        settings_.Areas[slot_] = {};
    anchor_.reset();
}

QRect AreaEditor::DraggedArea(QPoint point) const {
    const QRect canvas({}, canvas_);
    return QRect::span(Snapped(*anchor_), Snapped(point)).adjusted(0, 0, kCell - 1, kCell - 1) & canvas;
}

// A point beyond the canvas is taken to its last pixel. The corners go to the block that holds them,
// in whole numbers all the way.
void AreaEditor::DragBlocks(QPoint point) {
    const auto clamp = [](int value, int length) {
        return value < 0 ? 0 : value > length ? length - 1 : value;
    };
    const QPoint end(clamp(point.x(), canvas_.width()), clamp(point.y(), canvas_.height()));
    const auto block = [](int value, int shown, int actual) {
        return int(int64_t(value) * actual / shown / kCell);
    };
    const auto column = [&](int x) { return block(x, canvas_.width(), picture_.width()); };
    const auto row = [&](int y) { return block(y, canvas_.height(), picture_.height()); };
    blocks_ = {column(std::min(anchor_->x(), end.x())), row(std::min(anchor_->y(), end.y())),
               column(std::max(anchor_->x(), end.x())), row(std::max(anchor_->y(), end.y()))};
}

void AreaEditor::FinishLine(QLine line) {
    if (std::hypot(line.dx(), line.dy()) < kShortestLine)
        return TurnLinesAt(line.p2());
    const QPoint from = ToGrid(line.p1());
    const QPoint to = ToGrid(line.p2());
    settings_.Lines[slot_] = {from.x(), from.y(), to.x(), to.y()};
    slot_ = (slot_ + 1) % DetectTraits::Of(settings_.Type).lineCount;
}

// Both ways, one way, the other way.
void AreaEditor::TurnLinesAt(QPoint point) {
    for (line_info& line : settings_.Lines) {
        if (!line.IsEmpty() && IsNear({FromGrid(line.x1, line.y1), FromGrid(line.x2, line.y2)}, point))
            line.dir = line.dir == 1 ? -1 : line.dir + 1;
    }
}

void AreaEditor::SelectAll() {
    settings_.Areas = {AreaRect{0, 0, kReferenceWidth, kReferenceHeight}};
    blocks_ = {0, 0, picture_.width() / kCell, picture_.height() / kCell};
}

void AreaEditor::Clear() {
    settings_ = {.Type = settings_.Type};
    blocks_ = {};
    slot_ = 0;
}

std::optional<AreaRect> AreaEditor::Blocks() const {
    return style_ == Style::Rectangle ? std::optional(blocks_) : std::nullopt;
}

bool AreaEditor::IsComplete() const {
    if (style_ == Style::Rectangle)
        return blocks_ != AreaRect();
    const DetectTraits traits = DetectTraits::Of(settings_.Type);
    return (traits.areaCount == 0 || !std::ranges::all_of(settings_.Areas, &AreaRect::IsEmpty)) &&
           (traits.lineCount == 0 || !std::ranges::all_of(settings_.Lines, &line_info::IsEmpty));
}

OSDParam AreaEditor::Overlay() const {
    if (style_ == Style::Rectangle) {
        const AreaRect pixels{blocks_.Left * kCell, blocks_.Top * kCell, blocks_.Right * kCell,
                              blocks_.Bottom * kCell};
        return {.zones = pixels.IsEmpty() ? std::vector<rect_info>() : std::vector{rect_info{pixels, kRed}},
                .zoneGrid = picture_};
    }
    const DetectTraits traits = DetectTraits::Of(settings_.Type);
    std::vector<rect_info> zones;
    for (int index = 0; index < traits.areaCount; ++index) {
        if (!settings_.Areas[index].IsEmpty())
            zones.push_back({settings_.Areas[index], kAreaColours[index]});
    }
    return {.zones = zones,
            .lines = std::vector(settings_.Lines.begin(), settings_.Lines.begin() + traits.lineCount)};
}

QPoint AreaEditor::OnCanvas(QPoint point) const {
    return {std::clamp(point.x(), 0, canvas_.width()), std::clamp(point.y(), 0, canvas_.height())};
}

QPoint AreaEditor::ToGrid(QPoint point) const {
    return {point.x() * kReferenceWidth / canvas_.width(), point.y() * kReferenceHeight / canvas_.height()};
}

QPoint AreaEditor::FromGrid(int x, int y) const {
    return {x * canvas_.width() / kReferenceWidth, y * canvas_.height() / kReferenceHeight};
}

}  // namespace kelvo
