#include "bench/fanout/Audience.h"

#include <sys/epoll.h>

#include "core/protocol/Login.h"
#include "core/protocol/SPacketSpliter.h"
#include "tests/support/Sockets.h"

namespace kelvo::bench {
namespace {

using namespace VORN_NET;

constexpr int kSilenceLimitMs = 10'000;
constexpr int kStalledReceiveBuffer = 4096;  // so that the backlog is the sender's to hold

struct Receiver {
    // Returns how many frames came in their turn.
    int Receive() {
        std::array<uint8_t, 64 * 1024> buffer;
        const ssize_t count = ::read(socket.Descriptor(), buffer.data(), buffer.size());
        if (count <= 0) {
            socket.Close();
            return 0;
        }
        splitter.Append({buffer.data(), size_t(count)});

        const int before = nextFrame;
        while (const auto packet = splitter.Split()) {
            if (packet->Class() == PacketClass::Frame && ReadFrame(*packet)->time.ticks == nextFrame)
                ++nextFrame;
        }
        return nextFrame - before;
    }

    test::RawSocket socket;
    SPacketSpliter splitter;
    int nextFrame = 0;
};

}  // namespace

int64_t RunAudience(uint16_t port, int frameCount) {
    const FileDescriptor poller(epoll_create1(0));
    std::deque<Receiver> receivers;
    for (int i = 0; i < kConnections; ++i) {
        const bool reads = i < kReadingConnections;
        receivers.push_back({test::RawSocket::Connect(port, reads ? 0 : kStalledReceiveBuffer)});
        Receiver& receiver = receivers.back();
        receiver.socket.Send(
            LoginoutPacket({GetChannelId(i % kChannels), reads ? "reading" : "stalled"}).Wire());
        epoll_event event{EPOLLIN, {.ptr = &receiver}};
        if (reads)
            epoll_ctl(poller.Get(), EPOLL_CTL_ADD, receiver.socket.Descriptor(), &event);
    }

    int64_t missing = int64_t(kReadingConnections) * frameCount;
    std::array<epoll_event, 256> events;
    while (missing > 0) {
        const int ready = epoll_wait(poller.Get(), events.data(), events.size(), kSilenceLimitMs);
        if (ready <= 0)
            break;
        for (const epoll_event& event : std::span(events).first(ready))
            missing -= static_cast<Receiver*>(event.data.ptr)->Receive();
    }
    return missing;
}

}  // namespace kelvo::bench
