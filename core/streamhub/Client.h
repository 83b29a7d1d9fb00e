#pragma once

#include <QList>
#include <mutex>

#include "core/protocol/socket/TcpSocket.h"
#include "core/streamhub/FrameFilter.h"
#include "core/streamhub/StreamHub.h"

namespace kelvo::VORN_NET {

inline constexpr size_t kDefaultQueueLimit = 128;
// Received packets may hold no more before the socket is read again, however few they are.
inline constexpr size_t kReceivedByteLimit = SPacket::kMaxSize;

// A live frame on its way to a channel's connections. They share one packet, built on first use.
class LiveFrame {
public:
    explicit LiveFrame(const tagFrame& frame) : frame_(frame) {}

    FrameType Type() const { return frame_.type; }
    const SPacket& Packet();

private:
    const tagFrame& frame_;
    std::optional<SPacket> packet_;
};

// One logged-in connection with its four queues. Thread-safe.
//
// A queue holds up to limit + 1 packets. A full outgoing queue refuses; while a received queue is
// full, or the received packets together exceed kReceivedByteLimit, the socket is not read.
class Client final : public TcpSocket {
public:
    // Adopts an admitted connection. The login answer is the first packet that it will send.
    Client(boost::asio::io_context& context, Tcp::socket socket, ConnectionId id,
           CommandWaitingCallBack onWaiting);

    const ConnectionId& Id() const { return id_; }
    void Start();
    // Closes after the waiting commands; drops all else, received packets too.
    void Disconnect();

    void SetQueueLimit(size_t limit);
    void SetCaptureSwitch(bool on, int mode);
    void SetAudioSwitch(bool on);

    // False if the connection wants the frame but has no room for it.
    bool OfferFrame(LiveFrame& frame);
    // Picks the queue by the packet's class.
    bool QueuePacket(SPacket packet);
    bool QueueData(SPacket packet);
    void DropPlayback();
    size_t GetDataQueueSize() const;

    // Uploads come before commands.
    std::optional<SPacket> PopReceived();
    // True once the connection has ended and its last packet has been popped.
    bool IsGone() const;

private:
    bool CanReceive() override;
    void OnReceived(SPacket packet) override;
    std::optional<SPacket> NextToSend() override;
    void OnEnded(Ending ending) override;

    // With the mutex held.
    bool IsFull(const QList<SPacket>& queue) const { return size_t(queue.size()) > queueLimit_; }
    bool HasRoomToReceive() const {
        return !IsFull(receivedCommands_) && !IsFull(receivedUploads_) &&
               receivedBytes_ <= kReceivedByteLimit;
    }
    bool PushPacket(QList<SPacket>& queue, SPacket packet);
    bool PushData(SPacket packet);
    void SettleSystemFrame(LiveFrame& offered);

    const ConnectionId id_;
    const CommandWaitingCallBack onWaiting_;

    mutable std::mutex mutex_;
    bool alive_ = true;
    size_t queueLimit_ = kDefaultQueueLimit;
    FrameFilter filter_;
    std::optional<SPacket> owedSystemFrame_;
    QList<SPacket> receivedCommands_;
    QList<SPacket> receivedUploads_;
    size_t receivedBytes_ = 0;
    QList<SPacket> outgoingCommands_;
    QList<SPacket> outgoingData_;
};

}  // namespace kelvo::VORN_NET
