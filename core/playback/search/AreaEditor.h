#pragma once

#include <QLine>
#include <QRect>

#include "core/video/display/OSDParam.h"

namespace kelvo {

// What a kind of detection lets the user set.
struct DetectTraits {
    static DetectTraits Of(DetectType type);

    bool hasSensitivity = false;
    bool hasInterval = false;
    int areaCount = 0;
    int lineCount = 0;
};

// Turns mouse strokes over a picture into the areas or lines of a search. Points are in the pixels of
// the picture as it is shown. Areas and lines are kept on the reference grid, a rectangle in blocks of
// the picture itself.
class AreaEditor {
public:
    enum class Style {
        Areas,      // each stroke fills the first free area, or else the last, in steps of four pixels
        Rectangle,  // each stroke replaces the only rectangle, which is searched block by block
    };

    explicit AreaEditor(Style style) : style_(style) {}

    void SetType(DetectType type);
    void SetCanvas(QSize size) { canvas_ = size.expandedTo({1, 1}); }
    // The size of the picture that the canvas shows; an empty one stands for 360 x 240.
    void SetPicture(QSize size);

    void Press(QPoint point);
    void Move(QPoint point);
    // A click leaves no shape; on a line it changes the direction that counts.
    void Release(QPoint point);
    void SelectAll();
    void Clear();

    // The type and the shapes.
    const detect_info& Settings() const { return settings_; }
    // In the Rectangle style: left, top, right and bottom in blocks of 4 x 4 picture pixels, right and
    // bottom exclusive. All 0 until a rectangle is drawn.
    std::optional<AreaRect> Blocks() const;
    // False when the type needs a shape and none is drawn. A rectangle drawn too small to hold a block
    // counts as drawn: it finds nothing.
    bool IsComplete() const;
    OSDParam Overlay() const;

private:
    QRect DraggedArea(QPoint point) const;
    void DragBlocks(QPoint point);
    void FinishLine(QLine line);
    void TurnLinesAt(QPoint point);
    QPoint OnCanvas(QPoint point) const;
    QPoint ToGrid(QPoint point) const;
    QPoint FromGrid(int x, int y) const;

    const Style style_;
    QSize canvas_{kReferenceWidth, kReferenceHeight};
    QSize picture_{360, 240};
    detect_info settings_{.Type = DetectType::NormalMotion};
    AreaRect blocks_;
    std::optional<QPoint> anchor_;
    int slot_ = 0;
};

}  // namespace kelvo
