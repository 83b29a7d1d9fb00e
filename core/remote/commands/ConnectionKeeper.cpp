#include "core/remote/commands/ConnectionKeeper.h"

#include "core/foundation/Product.h"

namespace kelvo::VORN_NET {
namespace {

constexpr auto kPassInterval = 500ms;
// For how many passes a login may be under way. A busy recorder takes the channels one by one.
constexpr int kControlPatience = 14;
constexpr int kChannelPatience = 72;

}  // namespace

ConnectionKeeper::ConnectionKeeper(Listeners listeners) : listeners_(std::move(listeners)) {
    VORN_M4_ClientStartup();
    pass_.callOnTimeout([this] { KeepConnections(); });
}

ConnectionKeeper::~ConnectionKeeper() {
    Stop();
    VORN_M4_ClientCleanup();
}

void ConnectionKeeper::Start(const tagCLIENT_VIDEOINFO& login) {
    Stop();
    login_ = login;
    Open(kControlLink);
    pass_.start(kPassInterval);
}

void ConnectionKeeper::Stop() {
    pass_.stop();
    KeepChannels(0);
    Close(kControlLink);
}

void ConnectionKeeper::KeepChannels(int count) {
    count_ = count;
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (channel >= count || !access_[channel])
            Close(channel);
        else if (!connections_.contains(channel))
            Open(channel);
    }
}

void ConnectionKeeper::SetAccess(const std::bitset<kMaxChannels>& access) {
    access_ = access;
    KeepChannels(count_);
}

bool ConnectionKeeper::Send(int link, SPacket packet) const {
    return VORN_M4_ClientCommandPackettoServerByHandle(HandleOf(link), std::move(packet));
}

std::chrono::steady_clock::time_point ConnectionKeeper::LastHeard(int link) const {
    using Clock = std::chrono::steady_clock;
    return Clock::time_point(Clock::duration(heard_.at(size_t(link + 1)).load()));
}

// A connection that is closed calls back no more, so what is heard is the current one's.
void ConnectionKeeper::Hear(int link) {
    heard_.at(size_t(link + 1)) = std::chrono::steady_clock::now().time_since_epoch().count();
}

void ConnectionKeeper::Reopen(int link) {
    if (!connections_.contains(link))
        return;
    Close(link);
    listeners_.onStateChanged(link, ClientState::ClosedByError);
    Open(link);
}

void ConnectionKeeper::KeepConnections() {
    std::vector<int> dead;
    for (auto& [link, connection] : connections_) {
        const ClientState state = VORN_M4_ClientGetState(connection.handle);
        const int patience = link == kControlLink ? kControlPatience : kChannelPatience;
        if (state == ClientState::Connected)
            connection.failures = 0;
        else if (state != ClientState::Connecting || ++connection.failures >= patience)
            dead.push_back(link);
    }
    for (const int link : dead) {
        const bool timedOut = State(link) == ClientState::Connecting;
        Close(link);
        if (timedOut)
            listeners_.onStateChanged(link, ClientState::ConnectFailed);
        Open(link);
    }
}

void ConnectionKeeper::Open(int link) {
    tagCLIENT_VIDEOINFO info = login_;
    info.channel = std::max(link, 0);
    ClientCallbacks callbacks{
        .onFrame =
            link == kControlLink ? nullptr : std::function([this, link](int channel, const SPacket& packet) {
                Hear(link);
                listeners_.onFrame(channel, packet);
            }),
        .onCommandWaiting =
            [this, link](ClientHandle handle) {
                Hear(link);
                if (const auto packet = VORN_M4_ClientReadLastCommandPacketByHandle(handle))
                    listeners_.onCommand(link, packet->Payload());
            },
        .onStateChanged =
            [this, link](ClientHandle, ClientState state) {
                if (state == ClientState::Connected)
                    Hear(link);
                listeners_.onStateChanged(link, state);
            },
        .onFileFailed = listeners_.onFileFailed,
    };
    // Held from before the start, so that a listener finds the connection that it is told about.
    const std::lock_guard lock(mutex_);
    connections_[link] = {VORN_M4_ClientStart(info, std::move(callbacks))};
}

void ConnectionKeeper::Close(int link) {
    std::unique_lock lock(mutex_);
    const auto closed = connections_.extract(link);
    lock.unlock();
    if (closed)
        VORN_M4_ClientStop(closed.mapped().handle);
}

ClientHandle ConnectionKeeper::HandleOf(int link) const {
    const std::lock_guard lock(mutex_);
    const auto found = connections_.find(link);
    return found != connections_.end() ? found->second.handle : 0;
}

}  // namespace kelvo::VORN_NET
