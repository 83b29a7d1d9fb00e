#pragma once

#include <QSet>

#include "apps/teleview/ServerPanel.h"
#include "apps/teleview/WaitWindow.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "ui/live/LiveDesk.h"
#include "ui/live/desktop/BigWindows.h"
#include "ui/live/desktop/LoginPrompts.h"
#include "ui/live/desktop/TFormWelcome.h"
#include "ui/live/desktop/Tray.h"
#include "ui/playback/PlaybackDesk.h"
#include "ui/reports/ReportDesk.h"
#include "ui/skin/Skin.h"

namespace kelvo::teleview {

// The remote client: one connection to a recorder at a time, and the recorder's windows over it.
// Several may run at once, each with its own folder.
class Teleview : public QObject {
    Q_OBJECT

public:
    // The splash tells the stages of the start, and goes when Start shows the live window.
    Teleview(const QString& folder, TFormWelcome& splash);
    ~Teleview() override;

    // Shows the live window. Nothing is connected until the user logs in from the server list.
    void Start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DisplayPlan PlanDisplay() const;
    QPoint PlaceLive(QPoint position, QSize frame, QRect monitor) const;
    ViewerOptions PaneOptions();
    void AttachDetectors();
    std::unique_ptr<QWidget> MakeSetup();
    std::unique_ptr<QWidget> MakePlayback();
    std::unique_ptr<QWidget> MakeMapViewer(bool framed);
    void ShowMapsWhileReceiving();
    void ConfirmExit();
    void ShowWaiting();

    const QString folder_;
    TFormWelcome& splash_;
    const CMultiMonitor monitors_;
    Skin skin_;
    const DisplayPlan plan_;
    ProcThread pool_;
    SystemSoundDevices sound_;
    VORN_NET::RecorderClient client_{VORN_NET::CClientControl::kAnswerTime, monitors_.GetMonitorCount()};
    RemoteSite site_{client_, folder_};
    const ServerList servers_{folder_ + "/teleview.ini"};
    LoginPrompts prompts_;
    LiveDesk desk_;
    PlaybackDesk playback_;
    ReportDesk reports_{.site = site_, .source = client_.reports, .showsResources = true, .isRemote = true};
    TLiveForm live_;
    BigWindows bigWindows_;
    Tray tray_;
    ServerPanel serverPanel_;
    WaitWindow wait_;
    bool isWaiting_ = false;
    QSet<QString> openWarnings_;  // caption and text of each box of Site::Warning that is open
};

}  // namespace kelvo::teleview
