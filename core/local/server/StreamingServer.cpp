#include "core/local/server/StreamingServer.h"

#include "core/foundation/Texts.h"
#include "core/protocol/CommandTable.h"

namespace kelvo {
namespace {

using namespace VORN_NET;

constexpr int kMaxConnections = 3600;

bool IsKnownProgram(LoginKind kind) {
    return kind == LoginKind::FullClient || kind == LoginKind::LightViewer ||
           kind == LoginKind::BrowserViewer;
}

// Every address may try to log in.
bool CheckRemoteIP(const ConnectionId&) {
    return true;
}

}  // namespace

Status StreamingServer::EnableStreamingServer(bool on) {
    const std::optional<int> wanted = on ? std::optional(settings_.System()->ServerPort) : std::nullopt;
    if (wanted == port_)
        return Status::Ok();
    Stop();
    return wanted ? Start(*wanted) : Status::Ok();
}

Status StreamingServer::Start(int port) {
    if (port < 1 || port > UINT16_MAX)
        return Status::Failure(UiText(Text::PortIsInvalid));

    VORN_M4_ServerSetNetPort(port, port);
    VORN_M4_ServerSetCheckIPCallBack(CheckRemoteIP);
    VORN_M4_ServerSetCheckPasswordCallBack(std::bind_front(&StreamingServer::CheckRemoteLogin, this));
    VORN_M4_ServerSetConnectChangingCallback(
        [this](const ConnectionId& client, bool connected, const QString&) {
            connected ? OnConnected(client) : OnDisconnected(client);
        });
    VORN_M4_ServerSetCommandWaitingCallBack([this](const ConnectionId& client) {
        QMetaObject::invokeMethod(
            this, [=, this] { ReadCommand(client); }, Qt::QueuedConnection);
    });
    VORN_M4_ServerSetUploadCallBacks(
        [this](const ConnectionId& client) {
            const std::lock_guard lock(mutex_);
            return connections_.contains(client) && connections_.at(client).Account.Has(Right::Setting);
        },
        [this](const ConnectionId&, const QString& reason) { logs_.WriteLog(LogKind::System, reason); });
    try {
        VORN_M4_ServerStart({.channelCount = uint16_t(settings_.ChannelCount()), .mapFolder = mapFolder_});
    } catch (const std::runtime_error&) {
        return Status::Failure(UiText(Text::PortInUse, port));
    }
    VORN_M4_ServerSetMaxConnections(kMaxConnections);
    port_ = port;
    return Status::Ok();
}

void StreamingServer::Stop() {
    if (std::exchange(port_, std::nullopt))
        VORN_M4_ServerStop();
}

bool StreamingServer::CheckRemoteLogin(const ConnectionId& client, const LoginRequest& request) {
    if (!IsKnownProgram(request.remoteId))
        return false;
    {
        // Under the lock, so that a user who is being dropped is either refused or found by the drop.
        const std::lock_guard lock(mutex_);
        const std::optional<User_Group> account =
            FindNetworkLogin(*settings_.Users(), request.account, request.password);
        if (!account)
            return false;
        admitted_ = {client, *account};
    }
    logs_.WriteLog(LogKind::Server, "Remote User " + request.account + " : Login");
    return true;
}

void StreamingServer::OnConnected(const ConnectionId& client) {
    std::unique_lock lock(mutex_);
    if (const auto admitted = std::exchange(admitted_, std::nullopt)) {
        connections_[client] = {client, admitted->Account};
        return;
    }
    lock.unlock();
    VORN_M4_ServerDisconnect(client);
}

void StreamingServer::OnDisconnected(const ConnectionId& client) {
    std::unique_lock lock(mutex_);
    const auto gone = connections_.extract(client);
    lock.unlock();
    if (!gone)
        return;
    logs_.WriteLog(LogKind::Server, UiText(Text::LogRemoteLogout, gone.mapped().Account.User));
    emit ClientGone(gone.mapped());
}

void StreamingServer::ReadCommand(const ConnectionId& client) {
    SPacket packet;
    if (!VORN_M4_ServerReadLastCommand(client, packet) || packet.Class() != PacketClass::Command)
        return;
    std::unique_lock lock(mutex_);
    const auto found = connections_.find(client);
    if (found == connections_.end())
        return;
    const Connect_Info from = found->second;
    lock.unlock();
    emit CommandReceived(from, ToByteArray(packet.Payload()));
}

std::vector<Connect_Info> StreamingServer::Connections() const {
    const std::lock_guard lock(mutex_);
    std::vector<Connect_Info> all;
    for (const auto& [client, connection] : connections_)
        all.push_back(connection);
    return all;
}

bool StreamingServer::IsRemoteUserConnected(const QString& user) const {
    return std::ranges::any_of(
        Connections(), [&](const Connect_Info& connection) { return connection.Account.User == user; });
}

void StreamingServer::DropRemoteUser(const QString& user) {
    if (const std::lock_guard lock(mutex_); admitted_ && admitted_->Account.User == user)
        admitted_.reset();

    for (const Connect_Info& connection : Connections()) {
        if (connection.Account.User != user)
            continue;
        if (connection.TakesNotices())
            SendReplyPacket(connection.Client, EncodeCommand(CommandKind::Answer, kDeleteConnectionNotice));
        VORN_M4_ServerDisconnect(connection.Client);
    }
}

void StreamingServer::QueueClientNotice(const QString& name, int channel) {
    const auto deliver = [=, this] {
        for (const Connect_Info& connection : Connections()) {
            if (connection.TakesNotices())
                emit NoticeDue(connection, name, channel);
        }
    };
    QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

void StreamingServer::NoticeEvent(const ChannelEvent& event) {
    if (!remoteEventSwitch_ || (event.kind != EventKind::Motion && event.kind != EventKind::AlarmInput))
        return;
    for (const Connect_Info& connection : Connections()) {
        if (connection.TakesNotices())
            emit EventNoticeDue(connection, event);
    }
}

}  // namespace kelvo
