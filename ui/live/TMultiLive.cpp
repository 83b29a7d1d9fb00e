#include "ui/live/TMultiLive.h"

#include "ui/viewer/CMultiMonitor.h"

namespace kelvo {
namespace {

// A saved zoom reaches every window by itself; this is for the time while the mouse still holds it.
void ShareZoom(LiveWindow& from, LiveWindow& to) {
    QObject::connect(
        &from.Controls(), &ControlPanel::ZoomChanged, &to,
        [&to](int channel, const ZoomRegion& region) { to.Grid().Pane(channel).SetZoom(region); });
}

}  // namespace

TMultiLive::TMultiLive(LiveDesk& desk, TLiveForm& main, bool framed)
    : LiveWindow(desk, {"MultiLive", "Image_Multi_Live"}, framed, LivePanes::NewFont::NextTime), main_(main) {
    setWindowTitle("MultiLive");
    connect(&main, &TLiveForm::MultiLiveChosen, this,
            [this](int mainPage) { Grid().Show(SplitKind::MultiLive, mainPage + 1); });
    connect(&Grid(), &PaneGrid::Arranged, this, &TMultiLive::KeepLargestLayoutStill);
    connect(&Grid(), &PaneGrid::AutoTurnChanged, this, &TMultiLive::KeepLargestLayoutStill);
    connect(this, &LiveWindow::FullScreenChanged, this, &TMultiLive::FillMonitor);
    ShareZoom(main, *this);
    ShareZoom(*this, main);
}

LiveWindow::InitialView TMultiLive::ViewAtShow() const {
    const auto system = site_.Settings().System();
    return {system->InitSplit2, system->FullScreen2, system->AutoTurn2};
}

void TMultiLive::ChooseSplit(SplitKind kind) {
    const bool shows = Grid().Pages().Kind() == kind && Grid().Enlarged() == PaneGrid::kNone;
    if (kind != SplitKind::Split36 || !shows)
        LiveWindow::ChooseSplit(kind);
}

// The page after the main window's, or the one before if that is the last.
void TMultiLive::AvoidMainPage() {
    const Pager& main = main_.Grid().Pages();
    const int page = main.PageNumber();
    if (main.Kind() == Grid().Pages().Kind() && main.PageCount() > 1)
        Grid().Show(main.Kind(), page + 1 < main.PageCount() ? page + 1 : page - 1);
}

void TMultiLive::KeepLargestLayoutStill() {
    if (Grid().Pages().Kind() == SplitKind::Split36)
        Grid().SetAutoTurn(false);
}

// The window has the size of the first monitor, which need not be that of its own.
void TMultiLive::FillMonitor(bool on) {
    if (on)
        normalGeometry_ = {pos(), size()};
    const CMultiMonitor monitors;
    const QRect monitor = monitors.GetMonitorRect(monitors.MonitorIndexFromPoint(pos()));
    const QRect place = on && monitor.isValid() ? monitor : normalGeometry_;
    setFixedSize(place.size());
    move(place.topLeft());
    if (on)
        Grid().setGeometry(rect());
}

}  // namespace kelvo
