#pragma once

#include <QWidget>

#include "core/video/filter/VornFilterObj.h"
#include "ui/viewer/Blinker.h"
#include "ui/viewer/PaneFace.h"
#include "ui/viewer/PictureInbox.h"

namespace kelvo {

// A video pane. It shows the stream of a filter object, either linked to it directly or attached to
// another pane; all panes of such a tree share one decode. Place, show and hide it like any widget:
// while it cannot be seen nothing is scaled for it. GUI thread only.
class CViewer : public QWidget {
    Q_OBJECT

public:
    enum class Role {
        Live,      // a channel with its texts, lamps and shapes
        Playback,  // the status starts hidden, and the zoom also applies at actual size
        Zoomer,    // the whole picture, with a red frame around the zoomed part and its percentage
        Setup,     // the whole picture, filling the pane, with shapes but no status
    };

    explicit CViewer(Role role, QWidget* parent = nullptr);
    // The panes attached to this one are detached; if it was linked, they show "No IPCam".
    ~CViewer() override;

    // Either call ends the earlier link or attachment; null leaves the pane without a picture.
    void LinkFilter(std::shared_ptr<VornFilterObj> filter);
    // The shapes and events of an earlier source go; the new one's message, motion and alarm show.
    // False, and nothing changes, when `source` is this pane or is attached below it.
    bool AttachTo(CViewer* source);
    bool CanAttachTo(const CViewer* source) const;
    CViewer* Source() const { return source_; }
    // The one at the root of the tree; may be null.
    const std::shared_ptr<VornFilterObj>& Filter() const { return filter_; }
    // Whether this pane, or one attached below it, can be seen.
    bool IsPictureNeeded() const;

    void SetOptions(const ViewerOptions& options);
    const ViewerOptions& Options() const { return options_; }
    void SetCaption(const QString& caption);
    void ShowCaption(bool show);
    void ShowTime(bool show);
    void ShowDate(bool show);
    // The event text, the counters and the lamps.
    void ShowStatus(bool show);
    void SetRecording(bool on);
    // A white frame.
    void SetSelected(bool selected);
    bool IsSelected() const { return state_.selected; }
    // A red frame, in the pane's coordinates, instead of all else over the picture.
    void SetHighlightRect(std::optional<QRect> rect);

    // These four also go to the attached panes.
    // A message covers the picture until it is set empty.
    void SetMessage(const QString& message);
    void SetMotion(bool on);
    // Switching it off also erases the event's text and zones, and restarts detectors in alarm.
    void SetAlarm(bool on);
    void SetOSD(const OSDParam& change);

    // 1:1 and centred when the picture fits. A live pane then ignores the zoom, unless the picture is large.
    void SetActualSize(bool on);
    void SetZoom(const ZoomRegion& zoom);
    // Actual size is on and the picture exceeds the design size both ways: the zoom picks the part to show.
    bool IsLargePicture() const;

    // What the pane shows now.
    const PaneState& State() const { return state_; }
    // Where the picture lies; empty without one.
    QRect PictureRect() const;

signals:
    void Clicked();
    void DoubleClicked();
    void MousePressed(Qt::MouseButton button, QPoint position);
    void MouseMoved(QPoint position);
    void MouseReleased(Qt::MouseButton button, QPoint position);
    // From the event loop, so a pane that is hidden and shown again in one go reports nothing.
    void PictureNeededChanged(bool needed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Stores the value, and repaints when that changes it.
    template <class T>
    void Change(T& field, const T& value) {
        if (std::exchange(field, value) != value)
            update();
    }

    void SetSource(CViewer* source);
    void ForgetEvents();
    void SetFilter(const std::shared_ptr<VornFilterObj>& filter);
    void ListenToFilter();
    // The channel's own pane, as opposed to another window on it.
    bool OwnsStream() const;
    void ApplyOverlay(const OSDParam& change);
    void TakePicture();
    bool CanBeSeen() const { return shown_ && !size().isEmpty(); }
    QSize VideoSize() const;
    View WantedView() const;
    void UpdateTarget();
    void UpdateNeed();

    const Role role_;
    ViewerOptions options_;
    bool actualSize_ = false;
    ZoomRegion zoom_;
    bool shown_ = false;  // unlike isVisible(), false while the window is minimised
    bool needed_ = false;
    bool clickBegun_ = false;

    CViewer* source_ = nullptr;
    std::vector<CViewer*> attached_;
    std::shared_ptr<VornFilterObj> filter_;
    std::unique_ptr<QObject> filterListener_;  // its end also drops signals that are under way
    PictureInbox inbox_;

    PaneState state_;
    PaneFace face_;
    Blinker blinker_;
};

}  // namespace kelvo
