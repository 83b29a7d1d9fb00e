#include "ui/viewer/Shapes.h"

namespace kelvo {
namespace {

constexpr int kLineWidth = 2;
constexpr double kBarbAngle = 30;
constexpr double kBarbLength = 7;
constexpr double kCrossingMarkLength = 20;
constexpr double kPairArrowLength = 30;

// From a grid over the picture, the reference grid unless said otherwise, to the window.
class GridMap {
public:
    explicit GridMap(const Placement& placement, QSize grid = {kReferenceWidth, kReferenceHeight})
        : placement_(placement), grid_(grid.expandedTo({1, 1})) {}

    QPoint Point(int x, int y) const {
        const auto& [picture, source, destination] = placement_;
        return {Axis(double(x) * picture.width() / grid_.width() - source.x(), source.width(),
                     destination.width()) +
                    destination.x(),
                Axis(double(y) * picture.height() / grid_.height() - source.y(), source.height(),
                     destination.height()) +
                    destination.y()};
    }

    QRect Rect(const AreaRect& rect) const {
        return {Point(rect.Left, rect.Top), Point(rect.Right, rect.Bottom) - QPoint(1, 1)};
    }

    QLineF Line(const line_info& line) const { return {Point(line.x1, line.y1), Point(line.x2, line.y2)}; }

private:
    static int Axis(double offset, int sourceLength, int shownLength) {
        constexpr double kFarOutside = 30'000;  // shapes come from cameras and peers; the painter has limits
        return int(std::clamp(offset * shownLength / sourceLength, -kFarOutside, kFarOutside));
    }

    Placement placement_;
    QSize grid_;
};

QColor FromColorRef(uint32_t colour) {
    return {int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)};
}

void SetPen(QPainter& painter, QColor colour) {
    painter.setPen(QPen(colour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The point `length` away from the start of `line`, `degrees` clockwise of its direction.
QPointF Beside(QLineF line, double length, double degrees) {
    return line.isNull() ? line.p1() : line.p1() + QLineF::fromPolar(length, line.angle() - degrees).p2();
}

void DrawHead(QPainter& painter, QPointF tip, QPointF tail) {
    for (const double angle : {kBarbAngle, -kBarbAngle})
        painter.drawLine(tip, Beside({tip, tail}, kBarbLength, angle));
}

// With a head at the end for a positive direction, at the start for a negative one, at both for 0.
void DrawArrowLine(QPainter& painter, QLineF line, int direction) {
    painter.drawLine(line);
    if (direction >= 0)
        DrawHead(painter, line.p2(), line.p1());
    if (direction <= 0)
        DrawHead(painter, line.p1(), line.p2());
}

// A short arrow across the line, near its end, tells which way of crossing counts.
void DrawCrossingLine(QPainter& painter, QLineF line, int direction) {
    SetPen(painter, Qt::green);
    painter.drawLine(line);
    const QLineF back(line.p2(), line.p1());
    SetPen(painter, Qt::red);
    DrawArrowLine(
        painter,
        {Beside(back, kCrossingMarkLength, kBarbAngle), Beside(back, kCrossingMarkLength, -kBarbAngle)},
        direction);
}

// An arrow outside the pair points at the line's middle, towards its partner.
void DrawLineOfPair(QPainter& painter, const GridMap& map, const line_info& line, const line_info& partner,
                    QColor colour) {
    if (line.IsEmpty())
        return;
    SetPen(painter, colour);
    painter.drawLine(map.Line(line));
    if (partner.IsEmpty())
        return;
    const QLineF inwards(map.Line(line).center(), map.Line(partner).center());
    DrawArrowLine(painter, {Beside(inwards, -kPairArrowLength, 0), inwards.p1()}, 1);
}

void DrawZone(QPainter& painter, const GridMap& map, const rect_info& zone) {
    DrawFrame(painter, map.Rect(zone.Rect), kLineWidth, FromColorRef(zone.Colour));
    QPolygon track;
    for (const AreaPoint& point : zone.Points)
        track << map.Point(point.x, point.y);
    SetPen(painter, FromColorRef(zone.Colour));
    painter.drawPolyline(track);
}

template <class T>
std::span<const T> Items(const std::optional<std::vector<T>>& part) {
    return part ? std::span<const T>(*part) : std::span<const T>();
}

}  // namespace

void DrawFrame(QPainter& painter, QRect rect, int thickness, QColor colour, int inset) {
    const QRect outer = rect.normalized().marginsRemoved(QMargins() + inset);
    for (const QRect& side : QRegion(outer) - QRegion(outer.marginsRemoved(QMargins() + thickness)))
        painter.fillRect(side, colour);
}

void DrawShapes(QPainter& painter, const OSDParam& overlay, const Placement& placement) {
    const GridMap map(placement);
    const GridMap zoneMap = overlay.zoneGrid ? GridMap(placement, *overlay.zoneGrid) : map;
    for (const rect_info& zone : Items(overlay.zones))
        DrawZone(painter, zoneMap, zone);
    for (const line_info& line : Items(overlay.lines)) {
        if (!line.IsEmpty())
            DrawCrossingLine(painter, map.Line(line), line.dir);
    }
    for (auto pairs = Items(overlay.linePairs); pairs.size() >= 2; pairs = pairs.subspan(2)) {
        DrawLineOfPair(painter, map, pairs[0], pairs[1], Qt::blue);
        DrawLineOfPair(painter, map, pairs[1], pairs[0], Qt::darkGreen);
    }
    if (overlay.marker)
        DrawFrame(painter, map.Rect(*overlay.marker), kLineWidth, Qt::yellow);
}

}  // namespace kelvo
