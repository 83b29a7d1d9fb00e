#pragma once

#include "core/local/LocalSite.h"
#include "ui/live/desktop/BigWindows.h"
#include "ui/live/desktop/IdleWatch.h"
#include "ui/live/desktop/KeyLock.h"
#include "ui/live/desktop/LoginPrompts.h"
#include "ui/live/desktop/Tray.h"
#include "ui/playback/PlaybackDesk.h"
#include "ui/reports/ReportDesk.h"
#include "ui/skin/Skin.h"

namespace kelvo {

// The recorder's windows, and how they lead to each other. Each big window is made in RegisterWindows.
class RecorderWindows : public QObject {
    Q_OBJECT

public:
    RecorderWindows(LocalSite& site, LiveDesk& desk, ProcThread& pool, SoundDevices& sound, Skin& skin,
                    bool framed);
    ~RecorderWindows() override;

    // Shows the live window, after a login if the settings ask for one.
    void Enter();

private:
    void RegisterWindows(bool framed);
    std::unique_ptr<QWidget> MakePlayback();
    std::unique_ptr<QWidget> MakeSecondLive(bool framed);
    std::unique_ptr<QWidget> MakeSetup();
    std::unique_ptr<QWidget> MakeMapViewer(bool framed);
    void AllowMapDesigner(bool allowed);
    void AddDeviceSearch(LiveWindow& window);
    void ApplySystemSettings();
    bool ShowLive();
    PaneGrid* StageForPopUp();
    void LogOutIdleUser();
    void ConfirmExit();

    LocalSite& site_;
    LiveDesk& desk_;
    ProcThread& pool_;
    SoundDevices& sound_;
    Skin& skin_;
    LoginPrompts prompts_;
    PlaybackDesk playback_;
    CountingFiles counting_{site_.Folder()};
    ReportDesk reports_{.site = site_, .source = counting_, .offersExport = true};
    TLiveForm live_;
    BigWindows bigWindows_;
    Tray tray_;
    IdleWatch idleWatch_;
    KeyLock keyLock_;
    bool entered_ = false;
};

}  // namespace kelvo
