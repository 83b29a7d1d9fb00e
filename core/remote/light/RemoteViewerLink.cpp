#include "core/remote/light/RemoteViewerLink.h"

#include <QHostAddress>
#include <QHostInfo>

#include "core/remote/site/DynamicDns.h"
#include "core/site/SettingsChecks.h"

namespace kelvo::VORN_NET {

std::optional<uint32_t> LookUpAddress(const QString& host) {
    if (const QHostAddress dotted(host); dotted.protocol() == QAbstractSocket::IPv4Protocol)
        return dotted.toIPv4Address();
    for (const QHostAddress& address : QHostInfo::fromName(host).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toIPv4Address();
    }
    return std::nullopt;
}

RemoteViewerLink::RemoteViewerLink(LoginKind kind, QString programName)
    : kind_(kind), programName_(std::move(programName)) {
    client_.system.ReadGeneralOnly();
    CClientControl& control = client_.control;
    connect(&control, &CClientControl::ConnectionChanged, this, &ViewerLink::ConnectionChanged);
    connect(&control, &CClientControl::Dismissed, this, &ViewerLink::Dismissed);
    connect(&client_.cameras, &CameraClient::Changed, this, &ViewerLink::CameraChanged);
    connect(&client_.cameras, &CameraClient::Refreshed, this, &ViewerLink::CamerasChanged);
    connect(&client_.system, &SystemClient::Changed, this, &ViewerLink::SystemChanged);
    connect(&live_, &LiveSource::StateChanged, this, &ViewerLink::StatusChanged);
}

RemoteViewerLink::~RemoteViewerLink() {
    Disconnect();
    subscriptions_.clear();
}

void RemoteViewerLink::SetFrameSink(FrameSink sink) {
    subscriptions_.clear();
    if (!sink)
        return;
    for (int channel = 0; channel < kMaxChannels; ++channel)
        subscriptions_.push_back(
            live_.Subscribe(channel, [sink, channel](const FramePtr& frame) { sink(channel, frame); }));
}

Status RemoteViewerLink::Connect(const ViewerLogin& login) {
    Disconnect();
    const HostAndPort resolved =
        ResolveDynamicHost({login.host, login.port}, DynamicDnsService::FromEnvironment());
    const QString& host = resolved.host;
    const int port = resolved.port;
    if (port < 1 || port > UINT16_MAX)
        return InvalidValue("Port");
    const std::optional<uint32_t> address = LookUpAddress(host);
    if (!address)
        return Status::Failure("Cannot find the address of " + login.host + '.');
    client_.control.SetChannelAccess(login.access);
    tagCLIENT_VIDEOINFO info{.recorder = {*address, uint16_t(port)},
                             .user = login.account,
                             .password = login.password,
                             .loginKind = kind_,
                             .programName = programName_};
    Status status = client_.control.Connect(info);
    connecting_ = bool(status);
    return status;
}

void RemoteViewerLink::Disconnect() {
    connecting_ = false;
    client_.control.Disconnect();
}

int RemoteViewerLink::ConnectionState() const {
    if (!connecting_)
        return ServerClosed;
    const ClientState state = client_.control.ControlState();
    // Logged in, but the channel count is still on its way.
    if (state == ClientState::Connected && !client_.control.IsConnected())
        return Trying;
    return int(state);
}

std::shared_ptr<const sys_camera_set> RemoteViewerLink::Camera(int channel) const {
    return client_.cameras.Camera(channel);
}

void RemoteViewerLink::SetLiveInterval(int interval) {
    client_.live.SetLiveInterval(CaptureMode(std::clamp(interval, 0, 2)));
}

}  // namespace kelvo::VORN_NET
