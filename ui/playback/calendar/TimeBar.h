#pragma once

#include <QWidget>

#include "core/playback/calendar/PeriodCalendar.h"

namespace kelvo {

// The hours of a day or the minutes of an hour as a row of cells with a scale: red where there is video,
// yellow for motion, blue for an alarm, silver when selected. It reports the mouse; its owner selects.
class TimeBar : public QWidget {
    Q_OBJECT

public:
    enum class Unit { Hours, Minutes };  // hours have their scale below, minutes above

    explicit TimeBar(Unit unit, QWidget* parent = nullptr);

    // Also ends the selection. Missing marks count as empty.
    void SetMarks(CellMarks marks);
    const CellMarks& Marks() const { return marks_; }
    // Only recorded cells show as selected.
    void Select(int first, int last);
    void Select(int cell) { Select(cell, cell); }
    // The first and the last recorded cell of the selection.
    std::optional<std::pair<int, int>> Selection() const;

    QRect CellRect(int cell) const;
    QColor CellColour(int cell) const;
    QSize sizeHint() const override;

signals:
    // These two come for recorded cells only. The second click of a double click is no click.
    void CellClicked(int cell);
    void CellDoubleClicked(int cell);
    // From the press to the release of the left button, on any cell.
    void Dragged(int anchor, int cell);
    void DragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int CellCount() const { return int(marks_.size()); }
    int CellLeft(int cell) const;
    int CellAt(QPoint point) const;
    void PaintScale(QPainter& painter) const;

    const Unit unit_;
    CellMarks marks_;
    std::pair<int, int> selection_;
    std::optional<int> anchor_;
};

}  // namespace kelvo
