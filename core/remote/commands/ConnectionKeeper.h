#pragma once

#include <QTimer>
#include <array>
#include <atomic>
#include <bitset>
#include <map>
#include <mutex>

#include "core/foundation/Product.h"
#include "core/streamlink/StreamLink.h"

namespace kelvo::VORN_NET {

// Names one of a client's connections: a channel's by its number, or this.
inline constexpr int kControlLink = -1;

// Keeps the control connection and one connection for each channel open, and opens anew whatever has
// ended or takes too long. Send and State may be called on any thread, the rest on the GUI thread.
class ConnectionKeeper {
public:
    // They run on the network thread; a login that takes too long is told of on the GUI thread.
    struct Listeners {
        std::function<void(int link, Bytes payload)> onCommand;
        std::function<void(int channel, const SPacket&)> onFrame;
        std::function<void(int link, ClientState)> onStateChanged;
        std::function<void(const QString& reason)> onFileFailed;
    };

    explicit ConnectionKeeper(Listeners listeners);
    ~ConnectionKeeper();

    // Opens the control connection. The channel of `login` does not count.
    void Start(const tagCLIENT_VIDEOINFO& login);
    // No listener is called after the return.
    void Stop();
    // Opens and closes channel connections to match.
    void KeepChannels(int count);
    // A channel without access gets no connection. At first all have it.
    void SetAccess(const std::bitset<kMaxChannels>& access);

    ClientState State(int link) const { return VORN_M4_ClientGetState(HandleOf(link)); }
    // Names the link's connection of the moment: each that is opened has another name. 0 for none.
    ClientHandle CurrentHandle(int link) const { return HandleOf(link); }
    // False when the connection is not logged in, or too much waits.
    bool Send(int link, SPacket packet) const;
    // When the link's connection of the moment last delivered anything: its login, a frame or a command.
    std::chrono::steady_clock::time_point LastHeard(int link) const;
    // Ends the link's connection as broken, tells so, and opens another.
    void Reopen(int link);

private:
    struct Connection {
        ClientHandle handle = 0;
        int failures = 0;  // passes since it was last seen connected
    };

    void KeepConnections();
    void Open(int link);
    void Close(int link);
    ClientHandle HandleOf(int link) const;

    void Hear(int link);

    const Listeners listeners_;
    tagCLIENT_VIDEOINFO login_;
    std::bitset<kMaxChannels> access_ = std::bitset<kMaxChannels>().set();
    int count_ = 0;
    QTimer pass_;
    mutable std::mutex mutex_;  // guards the map's entries and their handles against the other threads
    std::map<int, Connection> connections_;
    // By link + 1, as steady clock ticks; a link's connection writes its own.
    std::array<std::atomic<std::chrono::steady_clock::rep>, kMaxChannels + 1> heard_{};
};

}  // namespace kelvo::VORN_NET
