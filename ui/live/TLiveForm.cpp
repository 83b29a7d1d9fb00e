#include "ui/live/TLiveForm.h"

#include <QApplication>
#include <QCloseEvent>

#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kMaxLogLines = 1000;

}  // namespace

TLiveForm::TLiveForm(LiveDesk& desk, bool framed)
    : LiveWindow(desk, {"LiveForm", "Image_Live"}, framed), logList_(Named<QListWidget>("LogListBox", this)) {
    logList_->resize(132, 56);
    logList_->hide();
    AddWindowButtons();
    AddRecordButton();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TLiveForm::FollowFocus);
    if (site_.GetFeatures().serverList)
        return;
    connect(&site_, &Site::Message, this, &TLiveForm::AddLogLine);
    AddLoginGroup();
}

void TLiveForm::AddWindowButtons() {
    const auto request = [this](BigWindow window) {
        return [this, window] { emit WindowRequested(window); };
    };
    AddButton("BitBtnPlay", Text::PlayBack, request(BigWindow::Playback));
    AddButton("BtnMapMode", Text::EMap, request(BigWindow::Map));
    AddButton("BitBtnSetup", Text::CameraSetup, request(BigWindow::Setup));
    AddButton("BitBtnClose", Text::Close, [this] { emit ExitRequested(); });
    AddButton("BitBtnMin", Text::Minimize, [this] {
        Grid().SetAutoTurn(false);
        emit MinimizeRequested();
    });
    if (!site_.GetFeatures().secondLiveWindow)
        return;
    auto* multiLive = AddButton("BitBtnSplit2", Text::ArrangeDualMonitors, [this] { ChooseMultiLive(); });
    connect(&Grid(), &PaneGrid::Arranged, this,
            [this, multiLive] { multiLive->SetDown(Grid().Pages().Kind() == SplitKind::MultiLive); });
    secondMonitorButtons_ = {
        multiLive, AddButton("BitBtnTurnOff", Text::ToggleMonitors, request(BigWindow::SecondLive))};
}

void TLiveForm::AddRecordButton() {
    LiveSource& live = site_.Live();
    auto* record = AddButton("BitBtnRec", Text::EmergencyRecord,
                             [&live] { live.SetManualRecording(!live.IsManualRecording()); });
    record->SetDown(live.IsManualRecording());
    connect(&live, &LiveSource::ManualRecordingChanged, record, &TFlatSpeedBtn::SetDown);
}

void TLiveForm::AddLoginGroup() {
    auto* group = Named<ControlGroup>("GroupBoxLogin", "Login", QSize(132, 56), this);
    auto* login = AddButton("BitBtnLogin", Text::Login, [this] { site_.RequestLogin(); });
    auto* logout = AddButton("BitBtnLogout", Text::Logout, [this] { ConfirmLogout(); });
    login->setParent(group);
    logout->setParent(group);
    auto* name = Named<TLabel>("StaticUserName", QString(), group);
    name->setGeometry(48, 0, 82, group->height());

    const auto showUser = [=, this] {
        const User_Group user = site_.CurrentUser();
        const QString text = site_.IsLoggedIn() ? user.User + '@' + user.Group : UiText(Text::Default);
        name->setText(name->fontMetrics().elidedText(text, Qt::ElideRight, name->width()));
        name->setToolTip(text.toHtmlEscaped().prepend("<qt>"));
        login->setHidden(site_.IsLoggedIn());
        logout->setVisible(site_.IsLoggedIn());
    };
    connect(&site_, &Site::CurrentUserChanged, this, showUser);
    showUser();
}

void TLiveForm::ChooseMultiLive() {
    Grid().Choose(SplitKind::MultiLive);
    emit MultiLiveChosen(Grid().Pages().PageNumber());
}

void TLiveForm::ConfirmLogout() {
    if (AskYesNo(this, Text::Logout, UiText(Text::AreYouSureToLogout)))
        site_.Logout();
}

void TLiveForm::SetCovered(bool covered) {
    if (covered == IsCovered())
        return;
    Grid().setHidden(covered);
    Grid().SetAutoTurn(false);
    Grid().Show(Grid().Pages().Kind());
    if (covered)
        Grid().Select(PaneGrid::kNone);
}

void TLiveForm::SetHasSecondMonitor(bool has) {
    for (QWidget* button : secondMonitorButtons_)
        button->setEnabled(has);
}

void TLiveForm::AddLogLine(const QString& text) {
    logList_->addItem(SystemClock().Now().TimeOfDay().toString("hh:mm:ss") + " - " + text);
    if (logList_->count() > kMaxLogLines)
        delete logList_->item(0);
    logList_->scrollToBottom();
}

LiveWindow::InitialView TLiveForm::ViewAtShow() const {
    const auto system = site_.Settings().System();
    return {system->InitSplit, system->FullScreen, system->AutoTurn};
}

void TLiveForm::showEvent(QShowEvent* event) {
    active_ = true;
    LiveWindow::showEvent(event);
}

// Coming back from a minimise counts as a showing.
void TLiveForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && !isMinimized() &&
        static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized))
        active_ = true;
    LiveWindow::changeEvent(event);
}

// Without a window manager nobody hands the keyboard back when a window of ours closes, so its closing
// gives this one back the operator.
void TLiveForm::FollowFocus(QWindow* focus) {
    if (lastFocus_)
        disconnect(lastFocus_, &QWindow::visibleChanged, this, nullptr);
    QWindow* top = focus;
    while (top && top->parent())
        top = top->parent();
    const bool isOwn = top && top == windowHandle();
    if (isOwn || (!focus && (!lastFocus_ || !lastFocus_->isVisible())))
        active_ = true;
    else if (focus)
        active_ = false;
    lastFocus_ = focus;
    if (focus && !isOwn) {
        connect(focus, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                active_ = true;
        });
    }
}

void TLiveForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit ExitRequested();
}

}  // namespace kelvo
