#pragma once

#include <QSinglePointEvent>
#include <QTimer>
#include <QWidget>

#include "core/playback/list/RangeScale.h"

namespace kelvo {

// A bar of the video list: one pixel column for each slice of time, red where there are recordings.
// Without a scale it is grey and does nothing.
class RangeBar : public QWidget {
    Q_OBJECT

public:
    void SetScale(std::optional<RangeScale> scale, const VornResultList& periods = {});
    const std::optional<RangeScale>& Scale() const { return scale_; }
    const ColumnWindow& Marked() const { return marked_; }

signals:
    void RangeChosen(const kelvo::RecordPeriod& range);

protected:
    struct MarkColours {
        QColor empty;
        QColor recorded;
    };

    RangeBar(const char* objectName, int width, MarkColours marks, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void Mark(ColumnWindow columns);
    int ColumnOf(const QSinglePointEvent& event) const;
    bool IsRecorded(int column) const { return scale_ && recorded_[column]; }

private:
    const MarkColours marks_;
    std::optional<RangeScale> scale_;
    std::vector<bool> recorded_;
    ColumnWindow marked_;
};

// All of a channel's recordings. A window on it marks the range; a drag, a click or the wheel moves that.
class OverviewBar : public RangeBar {
    Q_OBJECT

public:
    explicit OverviewBar(QWidget* parent);

    void ShowRange(const RecordPeriod& range) { Mark(ColumnWindow::Of(range, *Scale())); }

signals:
    void WindowDragged(const kelvo::RecordPeriod& range);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Returns the range that the window then covers.
    RecordPeriod MoveWindow(int left);

    std::optional<int> grip_;  // where the mouse holds the window
};

// The range itself. A drag chooses a part of it; the wheel zooms around the pointer.
class DetailBar : public RangeBar {
    Q_OBJECT

public:
    explicit DetailBar(QWidget* parent);

signals:
    // Nothing when the pointer is not over a recording.
    void Hovered(std::optional<int> column);
    // Positive steps zoom in.
    void ZoomRequested(int column, int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override { Hover(std::nullopt); }
    void wheelEvent(QWheelEvent* event) override;

private:
    void Hover(std::optional<int> column);
    void ZoomByWheel();

    std::optional<int> anchor_;
    std::optional<int> hovered_;
    QTimer wheelTimer_;
    int wheelColumn_ = 0;
    int wheelAngle_ = 0;
    int previousAngle_ = 0;
};

}  // namespace kelvo
