#pragma once

#include <QPoint>

#include "core/video/display/OSDParam.h"
#include "ui/detection/model/DetectAbilities.h"

namespace kelvo {

// Draws the areas, lines and size filter of one detection, in place. Points lie on the reference grid,
// and may leave it during a drag.
class ShapeEditor {
public:
    enum class Mode { None, AreasAndLines, SizeFilter };

    // Starts in the first mode that the kind has.
    explicit ShapeEditor(detect_info& record);

    Mode GetMode() const { return mode_; }
    void SetMode(Mode mode) { mode_ = mode; }

    void Press(Qt::MouseButton button, QPoint point);
    void Move(QPoint point);
    // Ends a drag. Without one, the right button deletes an area by its edge or turns a boundary line.
    void Release(Qt::MouseButton button, QPoint point);

    void SelectAll();
    void ClearAreasAndLines();
    void ClearSizeFilter() { record_.SizeFilter = {}; }

    // The shapes of the present mode; it erases all others.
    OSDParam Overlay() const;
    static OSDParam NoShapes();

private:
    bool DrawsLines() const { return mode_ == Mode::AreasAndLines && abilities_.MaxLines > 0; }
    AreaRect& DraggedRect() { return mode_ == Mode::SizeFilter ? record_.SizeFilter : record_.Areas[slot_]; }
    void FinishLine();
    void DeleteAreaAt(QPoint point);
    void TurnLineAt(QPoint point);

    detect_info& record_;
    const DetectAbilities abilities_;
    Mode mode_ = Mode::None;
    std::optional<QPoint> anchor_;  // during a drag
    int slot_ = 0;                  // of the area being drawn, or of the next line
    line_info line_;
};

}  // namespace kelvo
