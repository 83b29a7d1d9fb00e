#include "core/streamhub/Server.h"

#include <sys/resource.h>

#include "core/protocol/MapFile.h"

namespace kelvo::VORN_NET {
namespace {

// For the program's files, cameras and other servers.
constexpr size_t kOtherDescriptors = 1024;

void RaiseDescriptorLimit(rlim_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

ConnectionId NewConnectionId(int channel, const Tcp::socket& socket) {
    static std::atomic<uint64_t> lastSerial = 0;  // counts on across restarts
    ErrorCode ignored;
    const Tcp::endpoint peer = socket.remote_endpoint(ignored);
    return {++lastSerial, channel, {peer.address().to_v4().to_uint(), peer.port()}};
}

}  // namespace

Server::Server(uint16_t port, const ServerStartInfo& info, ServerCallbacks callbacks)
    : callbacks_(std::move(callbacks)),
      mapFolder_(info.mapFolder),
      channels_(info.channelCount),
      listener_(port, info.loginTimeout, std::bind_front(&Server::HasRoom, this),
                std::bind_front(&Server::ProcessLogin, this)) {}

Server::~Server() {
    listener_.Stop();
    StopThreads();
}

void Server::Stop() {
    listener_.Stop();
    Channel::Clients clients;
    for (Channel& channel : channels_)
        clients.merge(channel.RemoveAllClients());
    for (const auto& [id, client] : clients)
        client->Disconnect();
    StopThreads();
    for (const auto& [id, client] : clients)
        Report(id, false);
}

void Server::SetMaxConnections(size_t count) {
    RaiseDescriptorLimit(count + kMaxPendingLogins + kOtherDescriptors);
    maxClients_ = count;
}

size_t Server::GetClientCount() const {
    size_t count = 0;
    for (const Channel& channel : channels_)
        count += channel.GetClientCount();
    return count;
}

Channel* Server::FindChannel(int number) {
    return number >= 0 && number < std::ssize(channels_) ? &channels_[number] : nullptr;
}

std::shared_ptr<Client> Server::FindClient(const ConnectionId& id) {
    const Channel* channel = FindChannel(id.channel);
    return channel ? channel->FindClient(id) : nullptr;
}

std::optional<SPacket> Server::ReadCommand(const ConnectionId& id) {
    const auto client = FindClient(id);
    if (!client)
        return std::nullopt;

    auto packet = client->PopReceived();
    if (packet && packet->Class() == PacketClass::File)
        StoreUpload(id, *packet);
    if (!packet && client->IsGone() && FindChannel(id.channel)->RemoveClient(id))
        Report(id, false);
    return packet;
}

void Server::ProcessLogin(PendingLogin& login, const std::optional<SPacket>& packet) {
    const auto request = packet ? ReadLoginRequest(*packet) : std::nullopt;
    if (!request)
        return login.Answer(LoginRefusalPacket({"Login information error"}));
    if (request->IsChannelCountQuery())
        return login.Answer(ChannelCountPacket(*packet, channels_.size()));

    const auto channel = ChannelOf(*request);
    if (!channel)
        return login.Answer(LoginRefusalPacket({"Check Channel ID failed"}));

    // The room is tested again: other logins may have filled it since this one was accepted.
    const ConnectionId id = NewConnectionId(*channel, login.Socket());
    if (HasRoom() && Verify(login, id, *request))
        Admit(std::move(login.Socket()), id, request->account);
}

std::optional<int> Server::ChannelOf(const LoginRequest& request) const {
    for (int number = 0; number < std::ssize(channels_); ++number) {
        if (GetChannelId(number) == request.channelId)
            return number;
    }
    return std::nullopt;
}

// Both checks always run. Each failure is answered at once, behind the reasons given before.
bool Server::Verify(PendingLogin& login, const ConnectionId& id, const LoginRequest& request) const {
    QByteArrayList reasons;
    const auto refuse = [&](const char* reason) {
        reasons.push_back(reason);
        login.Answer(LoginRefusalPacket(reasons));
    };
    if (callbacks_.checkIP && !callbacks_.checkIP(id))
        refuse("Check IP failed");
    if (!callbacks_.checkPassword || !callbacks_.checkPassword(id, request))
        refuse("Check PW failed");
    return reasons.empty();
}

void Server::Admit(Tcp::socket socket, const ConnectionId& id, const QString& account) {
    SocketThread& thread = ioThreads_[id.serial % ioThreads_.size()];
    const auto client =
        std::make_shared<Client>(thread.Context(), std::move(socket), id, callbacks_.commandWaiting);
    FindChannel(id.channel)->AddClient(client);
    Report(id, true, account);
    client->Start();
}

void Server::StoreUpload(const ConnectionId& id, const SPacket& packet) const {
    if (!callbacks_.checkUpload || !callbacks_.checkUpload(id))
        return;
    const auto file = ReadMapFile(packet);
    const Status stored = file ? StoreMapFile(mapFolder_, *file) : Status::Failure("Damaged file packet");
    if (!stored && callbacks_.uploadFailed)
        callbacks_.uploadFailed(id, stored.Message());
}

void Server::Report(const ConnectionId& id, bool connected, const QString& account) const {
    if (callbacks_.connectChanging)
        callbacks_.connectChanging(id, connected, account);
}

void Server::StopThreads() {
    for (SocketThread& thread : ioThreads_)
        thread.Stop();
}

}  // namespace kelvo::VORN_NET
