#include "ui/live/LiveWindow.h"

#include <QKeyEvent>

#include "core/foundation/Formats.h"
#include "ui/viewer/CMultiMonitor.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

// In the order of the InitSplit settings.
constexpr struct SplitButton {
    const char* objectName;
    SplitKind kind;
    Text hint;
} kSplitButtons[] = {
    {"BitBtnSplit1", SplitKind::Split1, Text::Set1},   {"BitBtnSplit4", SplitKind::Split4, Text::Set2},
    {"BitBtnSplit9", SplitKind::Split9, Text::Set3},   {"BitBtnSplit16", SplitKind::Split16, Text::Set4},
    {"BitBtnSplit36", SplitKind::Split36, Text::Set5},
};

// With Features::largePaneSplits these take the place of the 36 button.
constexpr SplitButton kLargePaneButtons[] = {
    {"BitBtnSplit8", SplitKind::Split8, Text::Set5},
    {"BitBtnSplit13", SplitKind::Split13, Text::Set5},
};

SplitKind InitialKind(int setting) {
    return kSplitButtons[setting >= 0 && setting < std::ssize(kSplitButtons) ? setting : 0].kind;
}

}  // namespace

LiveWindow::LiveWindow(LiveDesk& desk, Names names, bool framed, LivePanes::NewFont newFont)
    : desk_(desk),
      site_(desk.GetSite()),
      background_(Named<TImage>(names.background, this)),
      date_(Named<TLabel>("TextDate", QString(), this)),
      time_(Named<TLabel>("TextTime", QString(), this)),
      grid_(new PaneGrid(this)),
      panes_(desk, *grid_, newFont),
      controls_(desk, *grid_, panes_, *this) {
    setObjectName(names.window);
    setWindowTitle(kProductTitle);
    setWindowFlag(Qt::FramelessWindowHint, !framed);
    setFixedSize(DisplayPlan::kBaseSize);
    setPalette(DarkPalette());
    setFocusPolicy(Qt::ClickFocus);
    date_->resize(120, 18);
    time_->resize(120, 30);
    AddSplitButtons();
    AddViewButtons();
    // The first layout may have selected a pane before anything listened.
    grid_->Select(PaneGrid::kNone);
    ConnectGrid();
    clockTimer_.setTimerType(Qt::PreciseTimer);
    connect(&clockTimer_, &QTimer::timeout, this, &LiveWindow::ShowClock);
    if (framed)
        keeper_ = new MonitorKeeper(this);
}

void LiveWindow::SetPlacement(MonitorKeeper::Placement placement) {
    if (keeper_)
        keeper_->SetPlacement(std::move(placement));
}

TFlatSpeedBtn* LiveWindow::AddButton(const char* objectName, Text hint, std::function<void()> action) {
    auto* button = Named<TFlatSpeedBtn>(objectName, UiText(hint), this);
    SetHint(button, hint);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

void LiveWindow::AddSplitButtons() {
    std::vector<const SplitButton*> buttons;
    for (const SplitButton& split : kSplitButtons)
        buttons.push_back(&split);
    if (site_.GetFeatures().largePaneSplits) {
        buttons.pop_back();
        for (const SplitButton& split : kLargePaneButtons)
            buttons.push_back(&split);
    }
    for (const SplitButton* entry : buttons) {
        const SplitButton& split = *entry;
        auto* button = AddButton(split.objectName, split.hint, [&, this] { ChooseSplit(split.kind); });
        connect(grid_, &PaneGrid::Arranged, this, [&, this, button] {
            button->SetDown(grid_->Pages().Kind() == split.kind);
            button->setEnabled(LayoutOfKind(grid_->Pages().Layouts(), split.kind));
        });
    }
}

void LiveWindow::AddViewButtons() {
    AddButton("BtnFullScreen", Text::FullScreen, [this] { SetFullScreen(!ShowsFullScreen()); });
    auto* autoTurn = AddButton("BtnAutoTurn", Text::ChannelAutoSwap,
                               [this] { grid_->SetAutoTurn(!grid_->IsAutoTurning()); });
    connect(grid_, &PaneGrid::AutoTurnChanged, autoTurn, &TFlatSpeedBtn::SetDown);
}

void LiveWindow::ConnectGrid() {
    connect(grid_, &PaneGrid::PaneClicked, &desk_.GetAlerts(), &Alerts::Acknowledge);
    connect(grid_, &PaneGrid::PaneRightClicked, this, [this] { SetFullScreen(false); });
    connect(grid_, &PaneGrid::Arranged, this, &LiveWindow::Listen);
    connect(grid_, &PaneGrid::SelectionChanged, this, [this] {
        if (grid_->Selected() != PaneGrid::kNone)
            emit desk_.SelectionTaken(grid_);
        Listen();
    });
    connect(&desk_, &LiveDesk::SelectionTaken, this, [this](const PaneGrid* taker) {
        if (taker != grid_)
            grid_->Select(PaneGrid::kNone);
    });
}

void LiveWindow::SetFullScreen(bool on) {
    if (on == ShowsFullScreen())
        return;
    if (on) {
        normalArea_ = grid_->geometry();
        grid_->setGeometry(rect());
        grid_->raise();
        setFocus();
    } else {
        grid_->setGeometry(*std::exchange(normalArea_, std::nullopt));
    }
    controls_.SetSuspended(on);
    grid_->SetCursorHideDelay(std::chrono::seconds(on ? site_.Settings().System()->HideInterval : 0));
    emit FullScreenChanged(on);
}

// A window brought back from the tray, or from a minimise, shows again as it was: with its layout, page,
// selection and any pop-up.
void LiveWindow::showEvent(QShowEvent* event) {
    if (!std::exchange(hasShown_, true)) {
        const InitialView view = ViewAtShow();
        grid_->Show(InitialKind(view.split));
        SetFullScreen(view.fullScreen);
        grid_->SetAutoTurn(view.autoTurn);
        FirstShown();
    }
    if (!event->spontaneous())
        setFocus();
    ShowClock();
    Listen();
}

void LiveWindow::hideEvent(QHideEvent*) {
    clockTimer_.stop();
    desk_.Feeds().Listen(this, PaneGrid::kNone);
}

void LiveWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        SetFullScreen(false);
    else
        QWidget::keyPressEvent(event);
}

void LiveWindow::ShowClock() {
    const FileTime now = SystemClock().Now();
    time_->setText(now.TimeOfDay().toString("hh:mm:ss"));
    date_->setText(FormatDateTimeBySetting(now, site_.Settings().System()->DateFormat, TimeDetail::DateOnly));
    clockTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(now.Floor(1s) + 1s - now));
}

void LiveWindow::Listen() {
    const bool isSeen = grid_->isVisible() && !isMinimized();
    desk_.Feeds().Listen(this, isSeen ? grid_->Watched() : PaneGrid::kNone);
}

}  // namespace kelvo
