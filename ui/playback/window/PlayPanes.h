#pragma once

#include "core/playback/engine/PlayManager.h"
#include "ui/playback/PlaybackDesk.h"
#include "ui/viewer/ZoomPanel.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// The playback window's video area, as the manager arranges it. A double click maximises a pane, a drag
// swaps two. Each channel keeps its own zoom; the zoom panel serves the selected one.
class PlayPanes : public TShape {
    Q_OBJECT

public:
    // Makes the zoom panel too, in `window`.
    PlayPanes(const PlaybackDesk& desk, PlayManager& manager, QWidget& window);

    ZoomPanel& Zoom() const { return *zoom_; }
    // Takes the desk's choices of tag, time and original size.
    void ApplyOptions();

signals:
    void PaneClicked(int channel);

protected:
    void resizeEvent(QResizeEvent*) override { PlaceViewers(); }
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pane {
        CViewer* viewer = nullptr;
        DigitalZoom zoom;
    };

    void AddPane(int channel);
    void PlaceViewers();
    void ShowSelectedZoom();
    void TakeZoom();
    void Drag(CViewer& viewer, QPoint position);
    void Drop(int channel, QPoint position);

    const PlaybackDesk& desk_;
    PlayManager& manager_;
    ZoomPanel* const zoom_;
    std::map<int, Pane> panes_;
    bool dragging_ = false;
};

}  // namespace kelvo
