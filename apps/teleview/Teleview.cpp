#include "apps/teleview/Teleview.h"

#include <QApplication>
#include <functional>
#include <iostream>

#include "apps/teleview/LivePlacement.h"
#include "apps/teleview/TConnectForm.h"
#include "core/video/filter/DetectorAnalyzer.h"
#include "ui/detection/TDetectManagement.h"
#include "ui/emap/designer/TMapDesign.h"
#include "ui/emap/viewer/TMapForm.h"
#include "ui/playback/TPlayBack.h"
#include "ui/reports/TSourceForm.h"
#include "ui/setup/TSelSetupForm.h"
#include "ui/setup/camera/TCameraSet.h"
#include "ui/setup/storage/TDiskTool.h"
#include "ui/setup/system/TSystemConf.h"
#include "ui/users/SettingsStart.h"
#include "ui/users/TUser_Admin.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/TDoing.h"

namespace kelvo::teleview {
namespace {

// Calls `poll` with true while `window` is the active window, and with false once it is not, as a window
// that the user works in asks the recorder for what it shows.
void PollWhileActive(QWidget& window, std::function<void(bool)> poll) {
    const auto polling = std::make_shared<bool>(false);
    const auto follow = [&window, poll, polling] {
        const bool active = window.isVisible() && window.isActiveWindow();
        if (std::exchange(*polling, active) != active)
            poll(active);
    };
    QObject::connect(qApp, &QApplication::focusChanged, &window, follow);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &window, follow);
    QObject::connect(&window, &QObject::destroyed, [poll, polling] {
        if (*polling)
            poll(false);
    });
}

// Calls `poll` with true while `window` is shown, whether or not it has the focus, and with false once
// it is hidden, as a window left shown beside another must show what the recorder holds.
class ShownFollower : public QObject {
public:
    ShownFollower(QWidget& window, std::function<void(bool)> poll)
        : QObject(&window), window_(window), poll_(std::move(poll)) {
        window.installEventFilter(this);
        Follow();
    }
    ~ShownFollower() override {
        if (polling_)
            poll_(false);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, &ShownFollower::Follow, Qt::QueuedConnection);
        return false;
    }

private:
    void Follow() {
        const bool shown = window_.isVisible();
        if (std::exchange(polling_, shown) != shown)
            poll_(shown);
    }

    QWidget& window_;
    const std::function<void(bool)> poll_;
    bool polling_ = false;
};

const QString kLogTitle = "Kelvo Suite IVS ";
constexpr auto kBusyStep = 500ms;
constexpr int kMainGroupIndent = 0;  // the set-up windows' main group is centred exactly

}  // namespace

Teleview::Teleview(const QString& folder, TFormWelcome& splash)
    : folder_(folder),
      splash_(splash),
      skin_(folder, monitors_.GetMonitorRect(0).size(), kMainGroupIndent),
      plan_(PlanDisplay()),
      prompts_(site_, [](QWidget*) { return false; }),
      desk_(site_, pool_, sound_, PaneOptions()),
      playback_{.site = site_,
                .pool = pool_,
                .sound = &sound_,
                .programFolder = folder,
                .keepAspect = desk_.Options().keepAspect},
      live_(desk_, plan_.windowsControl),
      bigWindows_(desk_, live_, monitors_),
      tray_(live_),
      serverPanel_(site_, live_, servers_, DynamicDnsService::FromEnvironment()) {
    // The splash was shown before the skin was read, so it takes its picture now.
    skin_.Dress(splash_);
    splash_.Step(UiText(Text::CreatingProgram), 3);
    skin_.ApplySkinToAllForms();
    if (const Status layouts = site_.Settings().UseLayoutFile(folder, skin_.LiveAreaSize()); !layouts)
        std::cerr << layouts.Message().toStdString() << '\n';
    QApplication::setWindowIcon(QPixmap::fromImage(skin_.Source().Picture("Program.png")));
    splash_.Step(UiText(Text::LoadingGui), 3);
    skin_.Dress(live_);
    skin_.SetSplitLayouts(site_.Settings().System()->SplitList);
    connect(&site_.Settings(), &SettingsService::SystemChanged, this,
            [this] { skin_.SetSplitLayouts(site_.Settings().System()->SplitList); });
    live_.move(monitors_.GetMonitorRect(0).topLeft());
    live_.SetPlacement(
        [this](QPoint position, QSize frame, QRect monitor) { return PlaceLive(position, frame, monitor); });

    connect(&live_, &TLiveForm::ExitRequested, this, &Teleview::ConfirmExit);
    // Thrown off by the recorder: what worked on its login closes before the box says why.
    connect(&site_, &RemoteSite::Dismissed, this, [this] {
        for (const BigWindow kind : {BigWindow::Setup, BigWindow::Playback})
            bigWindows_.Close(kind);
    });
    // Over the window that has the focus, such as the set-up whose key was refused, which a box of the
    // live window would put behind the live window; with none, the live window comes back to hold it.
    // What a box that is still open says is not said again in another: clicks do not stack boxes.
    connect(&site_, &Site::Warning, this, [this](const QString& text, const QString& caption) {
        const QString said = caption + '\n' + text;
        if (openWarnings_.contains(said))
            return;
        openWarnings_.insert(said);
        QWidget* parent = nullptr;
        if (!QApplication::activeWindow()) {
            live_.show();
            parent = &live_;
        }
        PostWarning(parent, caption.isEmpty() ? UiText(Text::Warning) : caption, text, Qt::NonModal,
                    [this, said] { openWarnings_.remove(said); });
    });
    // Out of sight the panes' channels send their key frames alone, and with them the events whose
    // pop-ups bring the window back.
    connect(&live_, &TLiveForm::MinimizeRequested, this,
            [this] { tray_.Minimize(site_.Settings().System()->MinLive); });
    live_.installEventFilter(this);
    connect(&tray_, &Tray::Activated, &tray_, &Tray::Restore);
    // A box that stands open, such as the end of a save, stays in sight: a wait that begins behind it,
    // as the reload after that save, shows once the box has closed, if it is still on.
    connect(&site_.Client().control, &VORN_NET::CClientControl::WaitingChanged, &wait_, [this](bool waiting) {
        isWaiting_ = waiting;
        ShowWaiting();
    });
    // While playback or the map covers the panes, the recorder is not asked for its lost cameras. The
    // set-up leaves the question on, so that a camera lost meanwhile is told and acted on.
    connect(&bigWindows_, &BigWindows::CoverChanged, this, [this] {
        site_.Client().live.EnableVideoLossPoll(!bigWindows_.Covers(BigWindow::Playback) &&
                                                !bigWindows_.Covers(BigWindow::Map));
    });
    // An event's pop-up brings the live window back from the tray, unless another window covers it.
    desk_.GetAlerts().SetStage([this]() -> PaneGrid* {
        tray_.Restore();
        return live_.IsCovered() ? nullptr : &live_.Grid();
    });

    ShowMapsWhileReceiving();
    splash_.Step(UiText(Text::Connecting), 2);
    AttachDetectors();
    connect(&site_, &Site::ChannelCountChanged, this, &Teleview::AttachDetectors);
    bigWindows_.Register(BigWindow::Playback, [this] { return MakePlayback(); });
    bigWindows_.Register(BigWindow::Setup, [this] { return MakeSetup(); });
    bigWindows_.Register(BigWindow::Map, [this] { return MakeMapViewer(plan_.windowsControl); });
}

Teleview::~Teleview() {
    desk_.GetAlerts().SetStage({});
    site_.Disconnect();
    site_.Logs().WriteLog(LogKind::System, kLogTitle + UiText(Text::LogShutdown));
}

bool Teleview::eventFilter(QObject* watched, QEvent* event) {
    // The channel indicators are asked for only while someone looks at them.
    if (watched == &live_ &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        client_.live.EnableStatusPoll(event->type() == QEvent::WindowActivate);
    // A modal box blocks the live window too, so its end shows here.
    if (watched == &live_ && event->type() == QEvent::WindowUnblocked)
        QMetaObject::invokeMethod(this, &Teleview::ShowWaiting, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void Teleview::ShowWaiting() {
    wait_.SetWaiting(isWaiting_ && !QApplication::activeModalWidget());
}

void Teleview::Start() {
    site_.Logs().WriteLog(LogKind::System, kLogTitle + UiText(Text::LogStartup));
    splash_.Finish(UiText(Text::EnteringProgram));
    splash_.hide();
    if (HasScreen())
        live_.show();
}

// With WindowsControl the live window is a window of the design size, as in the recorder.
DisplayPlan Teleview::PlanDisplay() const {
    const SkinOptions options = skin_.Source().Options();
    const DisplayPlan plan = monitors_.PlanDisplay(options.WindowsControl, options.DisplayOriginalRatio);
    for (const QString& warning : HasScreen() ? plan.warnings : QStringList()) {
        std::cerr << warning.toStdString() << '\n';
        PostMessage(nullptr, Text::Warning, warning);
    }
    return plan;
}

// The playback window on the live window's monitor lets the live window go where it is moved.
QPoint Teleview::PlaceLive(QPoint position, QSize frame, QRect monitor) const {
    const QWidget* playback = bigWindows_.Window(BigWindow::Playback);
    if (playback && playback->isVisible() &&
        monitors_.MonitorIndexFromPoint(playback->pos()) == monitors_.MonitorIndexFromPoint(position))
        return position;
    return ClampLivePosition(position, frame, monitor, monitors_.GetMonitorRect(monitors_.GetPrimaryIndex()));
}

ViewerOptions Teleview::PaneOptions() {
    ViewerOptions options{.keepAspect = plan_.keepAspect, .designSize = plan_.designSize};
    StatusPictures& pictures = options.statusPictures.emplace();
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Lamps lamps = Lamps::FromIndex(index);
        pictures[index] = skin_.ChannelStatusIcon(lamps.recording, lamps.motion, lamps.alarm);
    }
    return options;
}

// While a map window fetches the recorder's maps, a busy box over it says so.
void Teleview::ShowMapsWhileReceiving() {
    auto* busy = new TDoing(&live_);
    auto* steps = new QTimer(busy);
    connect(steps, &QTimer::timeout, busy, &TDoing::Step);
    connect(&site_.Maps(), &RemoteMaps::Receiving, busy, [busy, steps](bool receiving) {
        if (receiving) {
            busy->SetText(UiText(Text::RecevingDataNow), UiText(Text::Busy), TDoing::Mode::WithDots);
            busy->Step();
            steps->start(kBusyStep);
            // Over the map window, which is being shown.
            QTimer::singleShot(0, busy, [busy, steps] {
                if (steps->isActive()) {
                    busy->show();
                    busy->raise();
                }
            });
        } else {
            steps->stop();
            busy->close();
        }
    });
}

// The detectors run here, on the decoded live pictures of the channels whose detections are on. Their
// alarms reach the live window as the recorder's camera detections do: lamp, overlay, sound and pop-up.
void Teleview::AttachDetectors() {
    const DetectorTuning tuning = DetectorTuning::Load(folder_);
    for (int channel = 0; channel < site_.ChannelCount(); ++channel) {
        VornFilterObj& filter = *desk_.Feeds().Filter(channel);
        filter.SetAnalyzer(std::make_unique<DetectorAnalyzer>(
            SystemClock(), tuning, VornFilterObj::Purpose::Viewing, DetectorAnalyzer::AlarmEvents::Sent));
        filter.SetFrameCallback(std::bind_front(&RemoteLive::OnDetectorFrame, &site_.Live(), channel));
    }
}

std::unique_ptr<QWidget> Teleview::MakeSetup() {
    auto bar = std::make_unique<TSelSetupForm>(site_, &live_);
    bar->AddPage(SetupWindow::System, [this] {
        auto page = std::make_unique<TSystemConf>(site_, folder_);
        page->SetReplacedNotice(Text::UpdateSystemSet, TSystemConf::Takeover::AsRefreshed);
        return page;
    });
    const CameraTools cameraTools{
        .livePane = std::bind_front(&PaneGrid::Pane, &live_.Grid()), .sound = sound_, .folder = folder_};
    bar->AddPage(SetupWindow::Cameras, [this, cameraTools] {
        auto page = std::make_unique<TCameraSet>(site_, cameraTools);
        PollWhileActive(
            *page, std::bind_front(&VORN_NET::CameraClient::PollCameraEnable, &client_.settings.Cameras()));
        new ShownFollower(*page,
                          std::bind_front(&VORN_NET::CameraClient::PollOutputs, &client_.settings.Cameras()));
        return page;
    });
    bar->AddPage(SetupWindow::Users, [this] {
        return std::make_unique<TUser_Admin>(
            client_.users, UserAdminFeatures{.managesGroups = true, .replacedNotice = Text::UpdateUserAdmin});
    });
    bar->AddPage(SetupWindow::Disks, [this] { return std::make_unique<TDiskTool>(site_); });
    const DetectionTools detectionTools{.liveFilter = std::bind_front(&LiveFeeds::Filter, &desk_.Feeds()),
                                        .sound = sound_};
    bar->AddPage(SetupWindow::Detections, [this, detectionTools] {
        return std::make_unique<TDetectManagement>(site_, detectionTools);
    });
    bar->AddPage(SetupWindow::Map, [this] { return std::make_unique<TMapDesign>(site_, site_.Maps()); });
    bar->AddPage(SetupWindow::Reports, [this] { return std::make_unique<TSourceForm>(reports_); });
    bar->AddPage(SetupWindow::Servers, [this] {
        auto page = std::make_unique<TConnectForm>(servers_);
        connect(page.get(), &TConnectForm::Saved, &serverPanel_, &ServerPanel::ShowServers);
        return page;
    });
    return bar;
}

std::unique_ptr<QWidget> Teleview::MakePlayback() {
    return std::make_unique<TPlayBack>(playback_);
}

std::unique_ptr<QWidget> Teleview::MakeMapViewer(bool framed) {
    return std::make_unique<TMapForm>(MapViewerParts{
        .site = site_,
        .maps = site_.Maps(),
        .pool = pool_,
        .livePane = [this](int channel) { return &live_.Grid().Pane(channel); },
        .options = desk_.Options(),
        .framed = framed,
    });
}

void Teleview::ConfirmExit() {
    if (live_.isHidden() || AskYesNo(&live_, Text::Warning, UiText(Text::AreYouSureToExit)))
        QCoreApplication::exit();
}

}  // namespace kelvo::teleview
