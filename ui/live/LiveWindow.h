#pragma once

#include "ui/live/controls/ControlPanel.h"
#include "ui/viewer/MonitorKeeper.h"

namespace kelvo {

// What every live window has: the panes, their controls, the clock, the split buttons, auto-turn and
// full screen. A window that derives from it adds its own buttons.
class LiveWindow : public QWidget {
    Q_OBJECT

public:
    // How the window looks when it first shows. Coming back from the tray or from a minimise is no new
    // showing: the view stays as the operator left it.
    struct InitialView {
        int split = 0;  // the setting InitSplit or InitSplit2
        bool fullScreen = false;
        bool autoTurn = false;
    };

    PaneGrid& Grid() const { return *grid_; }
    ControlPanel& Controls() { return controls_; }

    // The panes fill the window.
    void SetFullScreen(bool on);
    bool ShowsFullScreen() const { return normalArea_.has_value(); }
    // For a framed window: where it goes after a move. Without a frame it does nothing.
    void SetPlacement(MonitorKeeper::Placement placement);

signals:
    void FullScreenChanged(bool on);

protected:
    struct Names {
        const char* window;
        const char* background;
    };

    // With `framed` it has a fixed size and can be moved about its monitor; else it fills its monitor.
    LiveWindow(LiveDesk& desk, Names names, bool framed,
               LivePanes::NewFont newFont = LivePanes::NewFont::AtOnce);

    virtual InitialView ViewAtShow() const = 0;
    // Once, when the initial view has been set.
    virtual void FirstShown() {}
    // A click on a split button.
    virtual void ChooseSplit(SplitKind kind) { grid_->Choose(kind); }
    TFlatSpeedBtn* AddButton(const char* objectName, Text hint, std::function<void()> action);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    LiveDesk& desk_;
    Site& site_;

private:
    void AddSplitButtons();
    void AddViewButtons();
    void ConnectGrid();
    void ShowClock();
    void Listen();

    TImage* const background_;
    TLabel* const date_;
    TLabel* const time_;
    PaneGrid* const grid_;
    LivePanes panes_;
    ControlPanel controls_;
    QTimer clockTimer_;
    std::optional<QRect> normalArea_;  // of the panes, while in full screen
    bool hasShown_ = false;
    MonitorKeeper* keeper_ = nullptr;  // with a frame only
};

}  // namespace kelvo
