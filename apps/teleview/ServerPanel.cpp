#include "apps/teleview/ServerPanel.h"

#include <QComboBox>
#include <QListWidget>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo::teleview {
namespace {

using VORN_NET::ClientState;

constexpr auto kStateInterval = std::chrono::seconds(1);
constexpr QSize kLineSize{132, 17};

constexpr std::pair<ClientState, Text> kStateTexts[] = {
    {ClientState::NotConnected, Text::NotConnect},         {ClientState::ServerClosed, Text::ServerClose},
    {ClientState::Connecting, Text::TryingConnecting},     {ClientState::Connected, Text::RecevingDataNow},
    {ClientState::ClosedByError, Text::CloseException},    {ClientState::ClosedNormally, Text::CloseNormally},
    {ClientState::ConnectFailed, Text::FailConnectServer}, {ClientState::Rejected, Text::ServerRejects},
};

constexpr Text kIntervals[] = {Text::PlayAllFrames, Text::PlayIFrameOnly, Text::PlayTwoIFrameInterval};

// A line of the panel whose name the skin knows.
TStaticText* LineIn(const char* panelName, QWidget* parent) {
    auto* panel = Named<TPanel>(panelName, parent);
    panel->resize(kLineSize);
    auto* line = new TStaticText(QString(), panel);
    line->resize(kLineSize);
    return line;
}

}  // namespace

ServerPanel::ServerPanel(RemoteSite& site, TLiveForm& live, const ServerList& file,
                         DynamicDnsService dynamicDns)
    : site_(site),
      live_(live),
      file_(file),
      dynamicDns_(std::move(dynamicDns)),
      serverLine_(LineIn("ConnectServerPanel", &live)),
      stateLine_(LineIn("ConnectStatePanel", &live)),
      interval_(Named<QComboBox>("LiveIntervalComboBox", &live)),
      login_(&live) {
    live.LogList().show();
    connect(&live.LogList(), &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Choose(live_.LogList().row(item)); });
    connect(&login_, &TConnectServerForm::ConnectRequested, this, &ServerPanel::Connect);

    interval_->setFixedSize(kLineSize.width(), kLineSize.height() + 2);
    for (const Text text : kIntervals)
        interval_->addItem(UiText(text));
    interval_->setCurrentIndex(int(VORN_NET::CaptureMode::KeyFrames));
    connect(interval_, &QComboBox::currentIndexChanged, this, [this](int index) {
        site_.Client().live.SetLiveInterval(VORN_NET::CaptureMode(std::max(index, 0)));
    });
    site.Client().live.SetLiveInterval(VORN_NET::CaptureMode::KeyFrames);

    connect(&site, &Site::CurrentUserChanged, this, &ServerPanel::ShowServerAndUser);
    connect(&site, &Site::ConnectionChanged, this, &ServerPanel::ShowState);
    stateTimer_.callOnTimeout(this, &ServerPanel::ShowState);
    stateTimer_.start(kStateInterval);
    ShowServers();
    ShowServerAndUser();
    ShowState();
}

void ServerPanel::ShowServers() {
    servers_ = file_.Load();
    live_.LogList().clear();
    for (const ServerConnect& server : servers_)
        live_.LogList().addItem(server.Name);
}

void ServerPanel::Choose(int index) {
    if (index < 0 || index >= std::ssize(servers_))
        return;
    const ServerConnect typed = servers_[index];
    resolver_.Run(
        [typed, service = dynamicDns_] {
            return ResolveDynamicHost({typed.IP, typed.Port}, service);
        },
        [this, typed](const HostAndPort& resolved) {
            login_.Prepare({typed.Name, resolved.host, resolved.port});
        });
}

void ServerPanel::Connect(const ServerConnect& server, const QString& user, const QString& password) {
    const std::optional<VORN_NET::Endpoint> recorder = EndpointOf({server.IP, server.Port});
    if (!recorder)  // a name that did not resolve
        return stateLine_->setText(UiText(Text::FailConnectServer));
    if (const Status started = site_.Connect(*recorder, user, password); !started)
        return ShowMessage(&live_, Text::Warning, started.Message());
    serverName_ = server.Name;
    isConnecting_ = true;
    stateLine_->setText(UiText(Text::ConnectTo));
    ShowServerAndUser();
}

void ServerPanel::ShowState() {
    const ClientState state = site_.Client().control.State();
    if (isConnecting_ && state == ClientState::NotConnected)
        return;
    isConnecting_ = false;
    const auto found = std::ranges::find(kStateTexts, state, &std::pair<ClientState, Text>::first);
    const bool isReceiving = state == ClientState::Connected && site_.IsConnected();
    if (found != std::end(kStateTexts) && (state != ClientState::Connected || isReceiving))
        stateLine_->setText(UiText(found->second));
}

void ServerPanel::ShowServerAndUser() {
    // Until a server has been chosen there is nobody to name either.
    serverLine_->setText(serverName_.isEmpty() ? QString() : serverName_ + " : " + site_.CurrentUser().User);
}

}  // namespace kelvo::teleview
