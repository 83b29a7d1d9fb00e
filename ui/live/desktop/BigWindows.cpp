#include "ui/live/desktop/BigWindows.h"

#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

const std::map<BigWindow, Right> kRights = {
    {BigWindow::Playback, Right::Search},
    {BigWindow::Map, Right::E_Map},
    {BigWindow::Setup, Right::Setting},
};

// A window without a frame leaves the other's frame in sight.
QPoint CoveringPosition(const QWidget& window, const QWidget& covered) {
    return window.windowFlags().testFlag(Qt::FramelessWindowHint) ? covered.geometry().topLeft()
                                                                  : covered.pos();
}

}  // namespace

BigWindows::BigWindows(LiveDesk& desk, TLiveForm& live, CMultiMonitor monitors)
    : site_(desk.GetSite()), talk_(desk.Talk()), live_(live), monitors_(std::move(monitors)) {
    connect(&live, &TLiveForm::WindowRequested, this, &BigWindows::Toggle);
    connect(&site_, &Site::CurrentUserChanged, this, &BigWindows::CloseForbidden);
}

BigWindows::~BigWindows() {
    for (auto& [kind, place] : places_) {
        if (place.window)
            disconnect(place.window, nullptr, this, nullptr);
        delete place.window;
    }
}

void BigWindows::Register(BigWindow kind, Maker maker) {
    places_[kind].maker = std::move(maker);
}

QWidget* BigWindows::Window(BigWindow kind) const {
    const auto place = places_.find(kind);
    return place == places_.end() ? nullptr : place->second.window.get();
}

void BigWindows::Toggle(BigWindow kind) {
    if (Window(kind) && kind != BigWindow::Setup)
        Window(kind)->close();
    else
        Open(kind);
}

void BigWindows::Close(BigWindow kind) {
    if (QWidget* window = Window(kind))
        window->close();
}

void BigWindows::Open(BigWindow kind) {
    if (!places_.contains(kind))
        return;
    if (const std::optional<Right> right = RightFor(kind))
        site_.Require(*right, this, [this, kind] { Show(kind); });
    else
        Show(kind);
}

void BigWindows::Show(BigWindow kind) {
    Place& place = places_[kind];
    if (!place.window) {
        place.monitor = MonitorFor(kind);
        if (!MakeRoom(kind, place.monitor) || !(place.window = place.maker().release()))
            return;
        place.window->setAttribute(Qt::WA_DeleteOnClose);
        // Queued: the pointer to a widget is cleared only after it has said that it is destroyed.
        connect(
            place.window, &QObject::destroyed, this, [this, kind] { OnClosed(kind); }, Qt::QueuedConnection);
        place.window->move(place.monitor == LiveMonitor()
                               ? CoveringPosition(*place.window, live_)
                               : monitors_.GetMonitorRect(place.monitor).topLeft());
        if (kind != BigWindow::Setup && place.monitor == LiveMonitor())
            place.window->installEventFilter(this);
        // As their Close buttons do; the set-up asks first, and the second live window leaves full screen.
        if (kind == BigWindow::Playback || kind == BigWindow::Map)
            OnEscape(place.window, [window = place.window] { window->close(); });
        UpdateCover();
    }
    if (kind == BigWindow::Setup)
        talk_.Stop();
    place.window->show();
    place.window->raise();
    place.window->activateWindow();
}

bool BigWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move) {
        const QPoint corner = static_cast<QWidget*>(watched)->pos();
        if (monitors_.MonitorIndexFromPoint(corner) == LiveMonitor())
            live_.move(corner);
    }
    return false;
}

// Of two windows for one monitor, the second live window wins over the map, and the map over playback.
void BigWindows::AutoOpen() {
    const auto system = site_.Settings().System();
    if (!system->AutoOpenEnable)
        return;
    const auto secondLiveTakes = [&](int monitor) {
        return system->AutoOpenMultiLive && system->MultipleLiveMon == monitor;
    };
    const bool mapTakesPlaybacks = system->AutoOpenEmap && system->EMapMon == system->PlayBackMon;
    if (system->AutoOpenPlayback && !mapTakesPlaybacks && !secondLiveTakes(system->PlayBackMon))
        Open(BigWindow::Playback);
    if (system->AutoOpenEmap && !secondLiveTakes(system->EMapMon))
        Open(BigWindow::Map);
    if (system->AutoOpenMultiLive && monitors_.GetMonitorCount() > 1)
        Open(BigWindow::SecondLive);
}

// Where the set-up holds the list of recorders, anybody may open it: its bar offers only that list to
// those without the right.
std::optional<Right> BigWindows::RightFor(BigWindow kind) const {
    if (!kRights.contains(kind) || (kind == BigWindow::Setup && site_.GetFeatures().serverList))
        return std::nullopt;
    return kRights.at(kind);
}

bool BigWindows::IsAllowed(BigWindow kind) const {
    const std::optional<Right> right = RightFor(kind);
    return !right || site_.CurrentUser().Has(*right);
}

int BigWindows::LiveMonitor() const {
    return std::max(monitors_.MonitorIndexFromPoint(live_.pos()), 0);
}

int BigWindows::MonitorFor(BigWindow kind) const {
    const auto system = site_.Settings().System();
    const int live = LiveMonitor();
    const int last = monitors_.GetMonitorCount() - 1;
    const auto existing = [&](int monitor) { return monitor >= 0 && monitor <= last ? monitor : live; };
    switch (kind) {
        case BigWindow::Playback:
            return existing(system->PlayBackMon);
        case BigWindow::Map:
            return existing(system->EMapMon);
        case BigWindow::SecondLive:
            if (const int wanted = existing(system->MultipleLiveMon); wanted != live)
                return wanted;
            return existing(live == last ? live - 1 : live + 1);
        case BigWindow::Setup:
            break;
    }
    return live;
}

// False when a window that is in the way refuses to close.
bool BigWindows::MakeRoom(BigWindow kind, int monitor) {
    for (auto& [other, place] : places_) {
        if (!place.window || place.monitor != monitor || monitor == LiveMonitor())
            continue;
        if (!place.window->close())
            return false;
        place.displaced.reset();
        places_[kind].displaced = other;
    }
    return true;
}

void BigWindows::OnClosed(BigWindow kind) {
    if (kind == BigWindow::SecondLive)
        talk_.Stop();
    UpdateCover();
    const auto displaced = std::exchange(places_[kind].displaced, std::nullopt);
    if (displaced && IsAllowed(*displaced))
        Open(*displaced);
}

void BigWindows::CloseForbidden() {
    for (const auto& [kind, place] : places_) {
        if (place.window && !IsAllowed(kind))
            place.window->close();
    }
}

bool BigWindows::Covers(BigWindow kind) const {
    const auto place = places_.find(kind);
    return place != places_.end() && place->second.window && place->second.monitor == LiveMonitor();
}

void BigWindows::UpdateCover() {
    live_.SetCovered(std::ranges::any_of(places_, [&](const auto& entry) { return Covers(entry.first); }));
    emit CoverChanged();
}

}  // namespace kelvo
