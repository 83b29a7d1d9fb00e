#pragma once

#include <QWidget>

#include "core/config/Schedule.h"

namespace kelvo {

// The colour of a selection in every other phase of its blinking.
inline constexpr QColor kSelectionSilver(192, 192, 192);

QColor ColourOf(RecordMode mode);

// Shows a weekly plan, and lets hours be selected: by dragging, or by the heading of a day, an hour or all.
class WeekGrid : public QWidget {
    Q_OBJECT

public:
    WeekGrid();

    void SetPlan(const WeeklyPlan& plan);
    // x is the hour and y the day.
    QRect Selection() const { return selection_; }
    void Select(QRect hours);
    void SetBlinkPhase(bool on);

    // The headings have an hour or a day of -1.
    QRect CellRect(QPoint cell) const;

signals:
    void Pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint CellAt(QPoint position) const;
    void PaintHeadings(QPainter& painter) const;

    WeeklyPlan plan_;
    QRect selection_;
    std::optional<QPoint> pressedCell_;
    bool blinkOn_ = false;
};

}  // namespace kelvo
