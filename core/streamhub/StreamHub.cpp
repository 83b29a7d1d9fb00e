#include "core/streamhub/StreamHub.h"

#include "core/streamhub/Server.h"

namespace kelvo::VORN_NET {
namespace {

constexpr int kLibraryVersion = 512;

struct Library {
    std::mutex mutex;
    uint16_t port = kDefaultPort;
    ServerCallbacks callbacks;
    // Shared with the calls in progress, so that a stop may come at any time.
    std::shared_ptr<Server> server;
} library;

template <class T>
void Store(T& setting, T value) {
    const std::lock_guard lock(library.mutex);
    setting = std::move(value);
}

std::shared_ptr<Server> RunningServer() {
    const std::lock_guard lock(library.mutex);
    return library.server;
}

// Runs `action` on the channel; false if there is none of that number.
bool WithChannel(int number, std::invocable<Channel&> auto action) {
    const auto server = RunningServer();
    Channel* channel = server ? server->FindChannel(number) : nullptr;
    if (channel)
        action(*channel);
    return channel != nullptr;
}

// Runs `action` on the connection; false if it is unknown.
bool WithClient(const ConnectionId& id, std::invocable<Client&> auto action) {
    const auto server = RunningServer();
    const auto client = server ? server->FindClient(id) : nullptr;
    if (client)
        action(*client);
    return client != nullptr;
}

}  // namespace

void VORN_M4_ServerSetNetPort(uint16_t port, uint16_t) {
    Store(library.port, port);
}

void VORN_M4_ServerSetCheckIPCallBack(CheckIPCallBack callback) {
    Store(library.callbacks.checkIP, std::move(callback));
}

void VORN_M4_ServerSetCheckPasswordCallBack(CheckPasswordCallBack callback) {
    Store(library.callbacks.checkPassword, std::move(callback));
}

void VORN_M4_ServerSetConnectChangingCallback(ConnectChangingCallback callback) {
    Store(library.callbacks.connectChanging, std::move(callback));
}

void VORN_M4_ServerSetCommandWaitingCallBack(CommandWaitingCallBack callback) {
    Store(library.callbacks.commandWaiting, std::move(callback));
}

void VORN_M4_ServerSetUploadCallBacks(CheckUploadCallBack check, UploadFailedCallBack failed) {
    Store(library.callbacks.checkUpload, std::move(check));
    Store(library.callbacks.uploadFailed, std::move(failed));
}

void VORN_M4_ServerSetCapIFrameCallBack(CapIFrameCallBack) {}

void VORN_M4_ServerSetMessage(int, int) {}

void VORN_M4_ServerStart(const ServerStartInfo& info) {
    const std::lock_guard lock(library.mutex);
    if (library.server)
        throw std::runtime_error(kBindError);
    library.server = std::make_shared<Server>(library.port, info, library.callbacks);
}

void VORN_M4_ServerStop() {
    std::unique_lock lock(library.mutex);
    const auto server = std::move(library.server);
    lock.unlock();
    if (server)
        server->Stop();
}

void VORN_M4_ServerSetMaxConnections(int count) {
    if (const auto server = RunningServer())
        server->SetMaxConnections(static_cast<unsigned>(count));
}

int VORN_M4_ServerGetClientNum() {
    const auto server = RunningServer();
    return server ? static_cast<int>(server->GetClientCount()) : 0;
}

int VORN_M4_ServerGetNetLibVer() {
    return kLibraryVersion;
}

int VORN_M4_ServerWriteFrame(int channel, const tagFrame& frame) {
    int refused = 0;
    WithChannel(channel, [&](Channel& found) { refused = found.WriteFrame(frame); });
    return refused;
}

void VORN_M4_ServerSetBufNum(int channel, uint16_t count) {
    WithChannel(channel, [&](Channel& found) { found.SetBufNum(count); });
}

int VORN_M4_ServerGetChClientNum(int channel) {
    int count = 0;
    WithChannel(channel, [&](Channel& found) { count = static_cast<int>(found.GetClientCount()); });
    return count;
}

bool VORN_M4_ServerSetCaptureSwitch(const ConnectionId& client, bool on, int mode) {
    return WithClient(client, [&](Client& found) { found.SetCaptureSwitch(on, mode); });
}

bool VORN_M4_ServerSetAudioSwitch(const ConnectionId& client, bool on) {
    return WithClient(client, [&](Client& found) { found.SetAudioSwitch(on); });
}

bool VORN_M4_ServerCommandToClient(const ConnectionId& client, SPacket packet) {
    bool queued = false;
    WithClient(client, [&](Client& found) { queued = found.QueuePacket(std::move(packet)); });
    return queued;
}

bool VORN_M4_ServerWriteFrameBy_sockaddr(const ConnectionId& client, SPacket packet) {
    return VORN_M4_ServerCommandToClient(client, std::move(packet));
}

bool VORN_M4_ServerCommandBehindFrames(const ConnectionId& client, SPacket packet) {
    bool queued = false;
    WithClient(client, [&](Client& found) { queued = found.QueueData(std::move(packet)); });
    return queued;
}

bool VORN_M4_ServerDropPlayback(const ConnectionId& client) {
    return WithClient(client, [](Client& found) { found.DropPlayback(); });
}

int VORN_M4_ServerCheckStreamQueueSize(const ConnectionId& client) {
    int size = -1;
    WithClient(client, [&](Client& found) { size = static_cast<int>(found.GetDataQueueSize()); });
    return size;
}

bool VORN_M4_ServerReadLastCommand(const ConnectionId& client, SPacket& packet) {
    const auto server = RunningServer();
    auto received = server ? server->ReadCommand(client) : std::nullopt;
    if (received)
        packet = std::move(*received);
    return received.has_value();
}

bool VORN_M4_ServerDisconnect(const ConnectionId& client) {
    return WithClient(client, [](Client& found) { found.Disconnect(); });
}

}  // namespace kelvo::VORN_NET
