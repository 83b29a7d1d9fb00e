#pragma once

#include <QTimer>

#include "ui/live/panes/Pager.h"
#include "ui/viewer/CViewer.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// The video area of a live window: a pane for each channel, of which one page shows, or one enlarged.
// A click selects, a double click enlarges, a drag swaps. It knows nothing of where pictures come from.
class PaneGrid : public TShape {
    Q_OBJECT

public:
    static constexpr int kNone = -1;

    explicit PaneGrid(QWidget* parent = nullptr);

    // The panes of channels that remain are kept.
    void SetChannelCount(int count);
    int ChannelCount() const { return int(panes_.size()); }
    CViewer& Pane(int channel) const { return *panes_.at(channel); }
    // Says which channels have a picture worth enlarging. Without it all have.
    void SetEnlargeable(std::function<bool(int channel)> test) { isEnlargeable_ = std::move(test); }

    void SetLayouts(const SplitLayoutList& layouts);
    const Pager& Pages() const { return pager_; }
    // As Pager's. Both end the enlarged view.
    void Choose(SplitKind kind);
    void Show(SplitKind kind, std::optional<int> pageNumber = {});

    int Enlarged() const { return enlarged_; }
    // Whether the current page holds the channel, enlarged or not.
    bool IsOnPage(int channel) const;
    // Stops auto-turn. False, and nothing changes, for a channel that cannot be enlarged.
    bool Enlarge(int channel);
    // Back to the page, if a channel is enlarged. The selection stays if its channel is on the page.
    void Restore();

    // A new page ends the selection; a channel that shows alone on its page is selected.
    int Selected() const { return selected_; }
    void Select(int channel);
    // The channel that the operator attends to: the selected one, else the one that shows alone.
    int Watched() const;

    // Auto-turn needs two pages. With an interval of 0 it never turns.
    void SetAutoTurn(bool on);
    bool IsAutoTurning() const { return autoTurn_; }
    void SetTurnInterval(std::chrono::milliseconds interval);

    // Hides the cursor when the mouse has rested this long; 0 for never.
    void SetCursorHideDelay(std::chrono::milliseconds delay);

signals:
    void Arranged();
    void SelectionChanged();
    void AutoTurnChanged(bool on);
    // A drag has changed the tour of the layout in use. One in the layout for two monitors changes none.
    void TourChanged();
    void PaneClicked(int channel);
    void PaneMiddleClicked(int channel, QPoint position);
    void PaneRightClicked();
    void PaneWheeled(int channel, bool away);

protected:
    void resizeEvent(QResizeEvent*) override { PlaceViewers(); }
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void AddPane();
    void ApplyLayout();
    void PlaceViewers();
    int ShownAlone() const;
    int PaneAtPoint(QPoint point) const;
    void RestartTurnTimer();
    void WakeCursor();

    void PaneClick(int channel);
    void PaneDblClick(int channel);
    void PaneMouseDown(int channel, Qt::MouseButton button, QPoint position);
    void PaneMouseMove(QPoint position);
    void PaneMouseUp(int channel, Qt::MouseButton button, QPoint position);

    std::vector<CViewer*> panes_;
    Pager pager_;
    std::function<bool(int)> isEnlargeable_;
    int enlarged_ = kNone;
    int selected_ = kNone;
    bool autoTurn_ = false;
    QTimer turnTimer_;
    QTimer cursorTimer_;
    std::optional<QPoint> dragStart_;
    int wheelAngle_ = 0;  // what has not yet made a whole notch
};

}  // namespace kelvo
