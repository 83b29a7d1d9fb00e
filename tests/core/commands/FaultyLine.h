#pragma once

#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/protocol/CommandPayload.h"
#include "core/protocol/Packet.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {

// A line between clients and a recorder on loopback that passes every packet, but loses or holds back
// the recorder's answers of a name, as a bad or slow network would. Clients connect to Port().
class FaultyLine {
public:
    explicit FaultyLine(uint16_t recorderPort) : recorderPort_(recorderPort) {
        acceptor_ = std::thread([this] { Accept(); });
    }
    FaultyLine(const FaultyLine&) = delete;
    ~FaultyLine() {
        {
            const std::scoped_lock lock(mutex_);
            isOver_ = true;
            lateReady_.notify_all();
            for (Link& link : links_) {
                ::shutdown(link.client.Descriptor(), SHUT_RDWR);
                ::shutdown(link.recorder.Descriptor(), SHUT_RDWR);
            }
        }
        RawSocket::Connect(Port());  // wakes the acceptor
        acceptor_.join();
        for (std::thread& pass : passes_)
            pass.join();
        if (deliverer_.joinable())
            deliverer_.join();
    }

    uint16_t Port() const { return listener_.Port(); }

    // The next `count` answers named `name`, on any connection, never reach the client.
    void Lose(std::string_view name, int count = 1) {
        const std::scoped_lock lock(mutex_);
        lost_[std::string(name)] += count;
    }
    // From now on the answers named `name` wait, in order, until Release.
    void Hold(std::string_view name) {
        const std::scoped_lock lock(mutex_);
        held_.insert(std::string(name));
    }
    // Passes what was held, and holds nothing more. Returns how many answers were held.
    int Release() {
        const std::scoped_lock lock(mutex_);
        held_.clear();
        const int count = int(waiting_.size());
        for (const Waiting& waiting : std::exchange(waiting_, {}))
            waiting.link->client.Send(waiting.packet);
        return count;
    }
    // The same for the answers named `name` alone, which pass ahead of the others held.
    int Release(std::string_view name) {
        const std::scoped_lock lock(mutex_);
        held_.erase(std::string(name));
        const auto others = std::ranges::stable_partition(
            waiting_, [&](const Waiting& waiting) { return waiting.name == name; });
        const int count = int(others.begin() - waiting_.begin());
        for (auto waiting = waiting_.begin(); waiting != others.begin(); ++waiting)
            waiting->link->client.Send(waiting->packet);
        waiting_.erase(waiting_.begin(), others.begin());
        return count;
    }
    // From now on nothing passes either way, as in a router that has stalled, until Thaw.
    void Freeze() {
        const std::scoped_lock lock(mutex_);
        isFrozen_ = true;
    }
    // Passes what the freeze held, in order, and then all again.
    void Thaw() {
        const std::scoped_lock lock(mutex_);
        isFrozen_ = false;
        frozenNames_.clear();
        for (const auto& [to, packet] : std::exchange(frozen_, {}))
            to->Send(packet);
    }
    // How many requests or answers named `name` the freeze holds.
    int Frozen(std::string_view name) const {
        const std::scoped_lock lock(mutex_);
        const auto found = frozenNames_.find(std::string(name));
        return found == frozenNames_.end() ? 0 : found->second;
    }
    // Ends every connection that passes, as a router that restarts does. While `refusing`, new ones are
    // closed as they come.
    void Cut(bool refusing) {
        const std::scoped_lock lock(mutex_);
        isRefusing_ = refusing;
        for (Link& link : links_) {
            ::shutdown(link.client.Descriptor(), SHUT_RDWR);
            ::shutdown(link.recorder.Descriptor(), SHUT_RDWR);
        }
    }
    void Admit() {
        const std::scoped_lock lock(mutex_);
        isRefusing_ = false;
    }
    // From now on the recorder seems one built before the named click and the save of the outputs' mode
    // alone: it answers the beats with their numbers alone, and those two requests never reach it, as it
    // would ignore them as unknown.
    void ActAsBefore() {
        const std::scoped_lock lock(mutex_);
        isAsBefore_ = true;
    }
    // From now on the recorder seems one that knows none of the project's own requests of the line and the
    // outputs: the beats, the read of the outputs, the named click and the save of the mode alone never
    // reach it, as it would ignore them as unknown.
    void ActAsAnother() {
        const std::scoped_lock lock(mutex_);
        isAnother_ = true;
    }
    // From now on every packet from the recorder reaches its client `lag` after it left, in order and
    // without piling up, as on a slow but sound line; zero ends it for what comes next.
    void Lag(std::chrono::milliseconds lag) {
        const std::scoped_lock lock(mutex_);
        lag_ = lag;
        if (!deliverer_.joinable())
            deliverer_ = std::thread([this] { DeliverLate(); });
    }
    int Held() const {
        const std::scoped_lock lock(mutex_);
        return int(waiting_.size());
    }
    int Lost() const {
        const std::scoped_lock lock(mutex_);
        return lostCount_;
    }

private:
    struct Link {
        RawSocket client;
        RawSocket recorder;
    };

    void Accept() {
        for (;;) {
            RawSocket client = listener_.Accept();
            RawSocket recorder =
                client.IsOpen() ? RawSocket::Connect(recorderPort_) : RawSocket(FileDescriptor());
            const std::scoped_lock lock(mutex_);
            if (isOver_)
                return;
            // A client that gave up its connection before it was taken in, as one does in a freeze, fails
            // only that one: the line still takes the next.
            if (isRefusing_ || !client.IsOpen() || !recorder.IsOpen())
                continue;
            Link& link = links_.emplace_back(Link{std::move(client), std::move(recorder)});
            passes_.emplace_back([this, &link] { Pass(link.client, link.recorder, nullptr); });
            passes_.emplace_back([this, &link] { Pass(link.recorder, link.client, &link); });
        }
    }

    // Packet by packet, until either end closes; then both go. `link` is given for the recorder's side.
    void Pass(const RawSocket& from, const RawSocket& to, Link* link) {
        PassUntilClosed(from, to, link);
        ::shutdown(from.Descriptor(), SHUT_RDWR);
        ::shutdown(to.Descriptor(), SHUT_RDWR);
    }
    void PassUntilClosed(const RawSocket& from, const RawSocket& to, Link* link) {
        using VORN_NET::SPacket;
        for (;;) {
            const QByteArray prefix = from.Read(SPacket::kPrefixSize);
            const auto size = VORN_NET::AnnouncedPacketSize(AsBytes(prefix));
            if (!size)
                return;
            const SPacket packet(prefix + from.Read(qsizetype(*size) - prefix.size()));
            const std::scoped_lock lock(mutex_);
            auto wire = packet.Wire();
            if (isAsBefore_ && packet.Class() == VORN_NET::PacketClass::Command) {
                const std::string name(VORN_NET::ReadCommandName(packet.Payload()));
                if (!link && (name == "SetOutputClick" || name == "SetOutputTiming"))
                    continue;
                // Its beats' answers come down the line as every other answer does, lag and all.
                if (link && name == "AckLineBeat") {
                    const QByteArray payload = ToByteArray(packet.Payload());
                    constexpr int kFlagsSize = sizeof(int32_t);
                    wire = VORN_NET::TransportPacket(payload.left(payload.size() - kFlagsSize)).Wire();
                }
            }
            if (isFrozen_) {
                if (packet.Class() == VORN_NET::PacketClass::Command)
                    ++frozenNames_[std::string(VORN_NET::ReadCommandName(packet.Payload()))];
                frozen_.emplace_back(&to, wire);
                continue;
            }
            if (isAnother_ && !link && packet.Class() == VORN_NET::PacketClass::Command) {
                constexpr std::string_view kUnknown[] = {"GetLineBeat", "GetCameraSet_Output_State",
                                                         "SetOutputClick", "SetOutputTiming"};
                if (std::ranges::count(kUnknown, VORN_NET::ReadCommandName(packet.Payload())) > 0)
                    continue;
            }
            if (link && packet.Class() == VORN_NET::PacketClass::Command) {
                const std::string name(VORN_NET::ReadCommandName(packet.Payload()));
                if (auto lost = lost_.find(name); lost != lost_.end() && lost->second > 0) {
                    --lost->second;
                    ++lostCount_;
                    continue;
                }
                if (held_.contains(name)) {
                    waiting_.push_back({link, wire, name});
                    continue;
                }
            }
            if (link && (lag_ > std::chrono::milliseconds(0) || !late_.empty())) {
                late_.push_back({std::chrono::steady_clock::now() + lag_, &to, wire});
                lateReady_.notify_all();
                continue;
            }
            if (!to.Send(wire))
                return;
        }
    }
    void DeliverLate() {
        std::unique_lock lock(mutex_);
        while (!isOver_) {
            if (late_.empty()) {
                lateReady_.wait(lock);
                continue;
            }
            if (std::chrono::steady_clock::now() < late_.front().due) {
                lateReady_.wait_until(lock, late_.front().due);
                continue;
            }
            const Late next = std::move(late_.front());
            late_.pop_front();
            next.to->Send(next.packet);
        }
    }

    const uint16_t recorderPort_;
    const RawListener listener_;
    mutable std::mutex mutex_;  // over all below, and over the sends
    bool isOver_ = false;
    std::list<Link> links_;
    std::map<std::string, int> lost_;
    int lostCount_ = 0;
    std::set<std::string> held_;
    struct Waiting {
        Link* link;
        QByteArray packet;
        std::string name;
    };
    std::vector<Waiting> waiting_;
    bool isFrozen_ = false;
    bool isRefusing_ = false;
    bool isAsBefore_ = false;
    bool isAnother_ = false;
    std::chrono::milliseconds lag_{0};
    struct Late {
        std::chrono::steady_clock::time_point due;
        const RawSocket* to;
        QByteArray packet;
    };
    std::deque<Late> late_;
    std::condition_variable lateReady_;
    std::thread deliverer_;
    std::vector<std::pair<const RawSocket*, QByteArray>> frozen_;
    std::map<std::string, int> frozenNames_;
    std::vector<std::thread> passes_;
    std::thread acceptor_;
};

}  // namespace kelvo::test
