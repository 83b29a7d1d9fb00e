#include "ui/live/controls/TalkPanels.h"

#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kPanelSize{122, 56};

// Gives a panel its button, its title and its "ON" or "OFF", which follow `isOn`.
TFlatSpeedBtn* AddSwitch(QWidget& panel, const char* buttonName, const char* stateName, Text title,
                         TalkBack& talk, bool (TalkBack::*isOn)() const) {
    auto* button = Named<TFlatSpeedBtn>(buttonName, UiText(title), &panel);
    SetHint(button, title);
    (new TStaticText(UiText(title), &panel))->setGeometry(52, 11, 68, 17);
    auto* state = Named<TLabel>(stateName, QString(), &panel);
    state->setGeometry(52, 28, 68, 17);
    state->setForegroundRole(QPalette::PlaceholderText);

    const auto show = [=, &talk] {
        button->SetDown((talk.*isOn)());
        state->setText(UiText((talk.*isOn)() ? Text::ChatOn : Text::ChatOff));
    };
    QObject::connect(&talk, &TalkBack::Changed, &panel, show);
    show();
    return button;
}

// Unlike the other controls, these say why not even after a cancelled login.
bool MayTalk(Site& site, QWidget* parent) {
    if (site.IsLearningUser() || site.IsLoggedIn() || site.RequestLogin())
        return site.Require(Right::Control);
    ShowMessage(parent, Text::Authority, UiText(Text::NotAllowedToControl));
    return false;
}

void ReportFailure(QWidget* parent, TalkBackResult result) {
    if (result == TalkBackResult::Started)
        return;
    // A microphone that cannot record is an error; a camera that takes no sound only a warning.
    if (const QString microphone = MicrophoneErrorText(result); !microphone.isEmpty())
        ShowMessage(parent, Text::Error, microphone);
    else
        ShowMessage(parent, Text::Warning, UiText(Text::ChatLineIsBusy));
}

}  // namespace

ChatPanel::ChatPanel(Site& site, TalkBack& talk, QWidget* parent)
    : CameraPanel("ChatGroup", "Chatting", kPanelSize, site, parent), talk_(talk) {
    auto* button = AddSwitch(*this, "BitBtnChat", "ChatOff", Text::Chat, talk, &TalkBack::IsChatting);
    connect(button, &QAbstractButton::clicked, this, &ChatPanel::Toggle);
    connect(&talk, &TalkBack::Changed, this, [button, &talk] { button->setEnabled(!talk.IsBroadcasting()); });
}

void ChatPanel::Toggle() {
    if (!MayTalk(site_, this) || Channel() < 0 || talk_.IsChatting())
        talk_.StopChat();
    else
        ReportFailure(this, talk_.StartChat(Channel()));
}

BroadcastPanel::BroadcastPanel(Site& site, TalkBack& talk, QWidget* parent)
    : ControlGroup("Broadcast", kPanelSize, parent), site_(site), talk_(talk) {
    setObjectName("BroadcastGroup");
    auto* button = AddSwitch(*this, "BitBtnBroadcast", "LabelBroadcast", Text::Broadcast, talk,
                             &TalkBack::IsBroadcasting);
    connect(button, &QAbstractButton::clicked, this, &BroadcastPanel::Toggle);
    setHidden(!site.GetFeatures().talkBack);
}

void BroadcastPanel::Toggle() {
    if (!MayTalk(site_, this) || talk_.IsBroadcasting())
        talk_.Stop();
    else
        ReportFailure(this, talk_.StartBroadcast());
}

}  // namespace kelvo
