#pragma once

#include "ui/live/controls/DvrPanel.h"
#include "ui/live/controls/OutputPanel.h"
#include "ui/live/controls/PtzPanel.h"
#include "ui/live/controls/TalkPanels.h"
#include "ui/live/panes/LivePanes.h"
#include "ui/viewer/ZoomPanel.h"

namespace kelvo {

// The controls below a grid: it shows those that fit the selected channel's camera. They are children
// of the window, where the skin places them.
class ControlPanel : public QObject {
    Q_OBJECT

public:
    ControlPanel(LiveDesk& desk, PaneGrid& grid, LivePanes& panes, QWidget& window);

    // For full screen: nothing shows, whatever is selected.
    void SetSuspended(bool suspended);

signals:
    // At every step, before the zoom is saved.
    void ZoomChanged(int channel, const kelvo::ZoomRegion& region);
    // Negative when no controls show.
    void ChannelChanged(int channel);
    // The button of a device that plays its own recordings.
    void SearchRequested();

private:
    void ConnectMouse();
    void Follow();
    void SelectControlChannel(int channel);
    void OnCameraChanged(int channel);
    void ShowZoom();
    void ShowTag();

    LiveDesk& desk_;
    PaneGrid& grid_;
    LivePanes& panes_;
    ZoomPanel* const zoom_;
    DvrPanel* const dvr_;
    PtzPanel* const ptz_;
    OutputPanel* const outputs_;
    ChatPanel* const chat_;
    TStaticText* const tag_;
    bool suspended_ = false;
    int channel_ = PaneGrid::kNone;
    sys_camera_set fittedTo_;
    uint32_t fittedPtz_ = 0;
};

}  // namespace kelvo
