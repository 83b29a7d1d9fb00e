#include "apps/recorder/RecorderWindows.h"

#include <QApplication>

#include "apps/recorder/RecorderSetup.h"
#include "ui/cards/CameraCardPlayer.h"
#include "ui/cards/TRemoteSearch.h"
#include "ui/emap/viewer/TMapForm.h"
#include "ui/live/TMultiLive.h"
#include "ui/playback/TPlayBack.h"
#include "ui/reports/TSourceForm.h"
#include "ui/users/SettingsStart.h"
#include "ui/users/TUserCheck.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {
namespace {

// How long an automatic logout waits for somebody to answer whether the set-up's edits are to be saved.
constexpr std::chrono::seconds kUnansweredLogoutQuestion(60);

}  // namespace

RecorderWindows::RecorderWindows(LocalSite& site, LiveDesk& desk, ProcThread& pool, SoundDevices& sound,
                                 Skin& skin, bool framed)
    : site_(site),
      desk_(desk),
      pool_(pool),
      sound_(sound),
      skin_(skin),
      prompts_(
          site,
          [&site](QWidget* parent) { return HasScreen() && TUserCheck(site.Accounts(), parent).exec(); }),
      playback_{.site = site,
                .pool = pool,
                .sound = &sound,
                .programFolder = site.Folder(),
                .keepAspect = desk.Options().keepAspect,
                .framed = framed},
      live_(desk, framed),
      bigWindows_(desk, live_, CMultiMonitor()),
      tray_(live_),
      idleWatch_(SystemClock(), [this] { return site_.IsLoggedIn(); }) {
    const CMultiMonitor monitors;
    skin.Dress(live_);
    live_.move(monitors.GetMonitorRect(0).topLeft());
    monitors.MoveWindowToMonitor(live_, site.Settings().System()->LiveFormMon);
    live_.SetHasSecondMonitor(monitors.GetMonitorCount() > 1);
    live_.ShowLogList(skin.Source().Options().LogListBoxVisible);

    connect(&live_, &TLiveForm::ExitRequested, this, &RecorderWindows::ConfirmExit);
    connect(&live_, &TLiveForm::MinimizeRequested, this,
            [this] { tray_.Minimize(site_.Settings().System()->MinLive); });
    connect(&tray_, &Tray::Activated, this, &RecorderWindows::ShowLive);
    connect(&idleWatch_, &IdleWatch::Elapsed, this, &RecorderWindows::LogOutIdleUser);
    connect(&site.Settings(), &SettingsService::SystemChanged, this, &RecorderWindows::ApplySystemSettings);
    desk.GetAlerts().SetStage(
        [this] { return StageForPopUp(); },
        [this](const PaneGrid& grid) { return &grid != &live_.Grid() || live_.TakesAlerts(); });
    ApplySystemSettings();
    AddDeviceSearch(live_);
    RegisterWindows(framed);
}

RecorderWindows::~RecorderWindows() {
    desk_.GetAlerts().SetStage({});
}

void RecorderWindows::RegisterWindows(bool framed) {
    bigWindows_.Register(BigWindow::Playback, [this] { return MakePlayback(); });
    bigWindows_.Register(BigWindow::Setup, [this] { return MakeSetup(); });
    bigWindows_.Register(BigWindow::SecondLive, [this, framed] { return MakeSecondLive(framed); });
    bigWindows_.Register(BigWindow::Map, [this, framed] { return MakeMapViewer(framed); });

    auto* notice = new TDoing(&live_);
    connect(&site_.Maps(), &MapStore::TreeReplaced, notice, [notice] {
        notice->ShowNotice(UiText(Text::MapSetupChangedByRemote), UiText(Text::Warning), 1s);
    });
}

std::unique_ptr<QWidget> RecorderWindows::MakeSetup() {
    auto bar = MakeSetupBar(site_, live_, desk_, sound_);
    bar->AddPage(SetupWindow::Reports, [this] { return std::make_unique<TSourceForm>(reports_); });
    bar->SetAvailable(SetupWindow::Map, !bigWindows_.Window(BigWindow::Map));
    return bar;
}

std::unique_ptr<QWidget> RecorderWindows::MakeSecondLive(bool framed) {
    auto window = std::make_unique<TMultiLive>(desk_, live_, framed);
    skin_.Dress(*window);
    AddDeviceSearch(*window);
    return window;
}

std::unique_ptr<QWidget> RecorderWindows::MakePlayback() {
    auto window = std::make_unique<TPlayBack>(playback_);
    auto* cards = new CameraCardPlayer(site_, site_.Cards(), sound_, window.get());
    connect(window.get(), &TPlayBack::CardPlayerRequested, cards, &CameraCardPlayer::ShowChannel);
    return window;
}

std::unique_ptr<QWidget> RecorderWindows::MakeMapViewer(bool framed) {
    auto window = std::make_unique<TMapForm>(MapViewerParts{
        .site = site_,
        .maps = site_.Maps(),
        .pool = pool_,
        .livePane = [this](int channel) { return &live_.Grid().Pane(channel); },
        .options = desk_.Options(),
        .framed = framed,
    });
    connect(window.get(), &TMapForm::Moved, this, [this](QPoint position) {
        const CMultiMonitor monitors;
        if (monitors.MonitorIndexFromPoint(position) == monitors.MonitorIndexFromPoint(live_.pos()))
            live_.move(position);
    });
    connect(
        window.get(), &QObject::destroyed, this, [this] { AllowMapDesigner(true); }, Qt::QueuedConnection);
    AllowMapDesigner(false);
    return window;
}

void RecorderWindows::AllowMapDesigner(bool allowed) {
    if (auto* bar = qobject_cast<TSelSetupForm*>(bigWindows_.Window(BigWindow::Setup)))
        bar->SetAvailable(SetupWindow::Map, allowed);
}

void RecorderWindows::AddDeviceSearch(LiveWindow& window) {
    auto* search = new TRemoteSearch(std::bind_front(&LiveSource::Camera, &site_.Live()), &window);
    connect(&window.Controls(), &ControlPanel::ChannelChanged, search, &TRemoteSearch::SetChannel);
    connect(&window.Controls(), &ControlPanel::SearchRequested, search,
            [search] { search->setVisible(search->isHidden()); });
}

void RecorderWindows::ApplySystemSettings() {
    const auto system = site_.Settings().System();
    idleWatch_.SetThreshold(std::chrono::minutes(system->AutoLogout));
    keyLock_.SetLocked(system->KBLock);
}

// Recording runs whatever the answer is. Without a screen nobody looks, so nothing is decoded.
void RecorderWindows::Enter() {
    if (!HasScreen() || ShowLive())
        return;
    ConfirmExit();
    if (!Tray::IsAvailable())  // nothing else would lead back to the window
        QTimer::singleShot(0, this, &RecorderWindows::Enter);
}

bool RecorderWindows::ShowLive() {
    const bool needsLogin = !entered_ && site_.Settings().System()->LoginLive && !site_.IsLoggedIn();
    if (needsLogin && !site_.RequestLogin())
        return false;
    tray_.Restore();
    if (!std::exchange(entered_, true))
        bigWindows_.AutoOpen();
    return true;
}

PaneGrid* RecorderWindows::StageForPopUp() {
    if (!entered_)
        return nullptr;
    tray_.Restore();
    if (const auto* second = qobject_cast<LiveWindow*>(bigWindows_.Window(BigWindow::SecondLive)))
        return &second->Grid();
    return live_.TakesAlerts() ? &live_.Grid() : nullptr;
}

// The set-up is left first, as by its Close button: it asks about unsaved edits, and its log names the user
// who leaves it. An answer that keeps it open keeps the user logged in; no answer drops the edits.
void RecorderWindows::LogOutIdleUser() {
    const auto logOut = [this] {
        if (!site_.IsLoggedIn())
            return;
        site_.AutoLogout();
        tray_.Restore();
    };
    auto* setup = qobject_cast<TSelSetupForm*>(bigWindows_.Window(BigWindow::Setup));
    if (setup && setup->isVisible() && site_.IsLoggedIn())
        return setup->CloseAsking(WhileAlive(this, logOut), kUnansweredLogoutQuestion);
    logOut();
}

void RecorderWindows::ConfirmExit() {
    if (site_.Require(Right::SystemShutdown) &&
        (live_.isHidden() || AskYesNo(&live_, Text::Warning, UiText(Text::AreYouSureToExit))))
        QCoreApplication::exit();
}

}  // namespace kelvo
