#include "core/streamhub/Client.h"

namespace kelvo::VORN_NET {
namespace {

bool IsLiveFrame(const SPacket& packet) {
    return packet.Class() == PacketClass::Frame && packet.Kind() == PacketKind::LiveFrame;
}

bool BelongsToPlayback(const SPacket& packet) {
    return packet.Class() == PacketClass::Command || packet.Kind() == PacketKind::PlaybackFrame;
}

}  // namespace

const SPacket& LiveFrame::Packet() {
    if (!packet_)
        packet_ = FramePacket(frame_, PacketKind::LiveFrame);
    return *packet_;
}

Client::Client(boost::asio::io_context& context, Tcp::socket socket, ConnectionId id,
               CommandWaitingCallBack onWaiting)
    : TcpSocket(context), id_(id), onWaiting_(std::move(onWaiting)), outgoingCommands_{LoginSuccessPacket()} {
    Socket().assign(Tcp::v4(), socket.release());
    Configure();
}

void Client::Start() {
    ResumeSending();
    ResumeReceiving();
}

void Client::Disconnect() {
    const std::lock_guard lock(mutex_);
    alive_ = false;
    receivedCommands_.clear();
    receivedUploads_.clear();
    receivedBytes_ = 0;
    outgoingData_.clear();
    Close();
}

void Client::SetQueueLimit(size_t limit) {
    const std::lock_guard lock(mutex_);
    const bool wasPaused = !HasRoomToReceive();
    queueLimit_ = limit;
    if (wasPaused)
        ResumeReceiving();
}

void Client::SetCaptureSwitch(bool on, int mode) {
    const std::lock_guard lock(mutex_);
    filter_.SetVideo(on, mode);
    if (!on) {
        outgoingData_.removeIf(IsLiveFrame);
        owedSystemFrame_.reset();
    }
}

void Client::SetAudioSwitch(bool on) {
    const std::lock_guard lock(mutex_);
    filter_.SetAudio(on);
}

bool Client::OfferFrame(LiveFrame& frame) {
    const std::lock_guard lock(mutex_);
    SettleSystemFrame(frame);
    const bool wanted = alive_ && filter_.Passes(frame.Type(), IsFull(outgoingData_));
    return !wanted || PushData(frame.Packet());
}

// Without its description the video that follows could not be decoded, so a system frame that finds the
// queue full waits for the first free place.
void Client::SettleSystemFrame(LiveFrame& offered) {
    if (owedSystemFrame_ && !IsFull(outgoingData_))
        PushData(*std::exchange(owedSystemFrame_, std::nullopt));
    if (offered.Type() == FrameType::System && IsFull(outgoingData_) && filter_.TakesVideo())
        owedSystemFrame_ = offered.Packet();
}

bool Client::QueuePacket(SPacket packet) {
    switch (packet.Class()) {
        case PacketClass::Command: {
            const std::lock_guard lock(mutex_);
            return PushPacket(outgoingCommands_, std::move(packet));
        }
        case PacketClass::Frame:
        case PacketClass::File:
            return QueueData(std::move(packet));
        default:
            return false;
    }
}

bool Client::QueueData(SPacket packet) {
    const std::lock_guard lock(mutex_);
    return PushData(std::move(packet));
}

void Client::DropPlayback() {
    const std::lock_guard lock(mutex_);
    outgoingData_.removeIf(BelongsToPlayback);
}

size_t Client::GetDataQueueSize() const {
    const std::lock_guard lock(mutex_);
    return outgoingData_.size();
}

std::optional<SPacket> Client::PopReceived() {
    const std::lock_guard lock(mutex_);
    auto& queue = receivedUploads_.empty() ? receivedCommands_ : receivedUploads_;
    if (queue.empty())
        return std::nullopt;
    if (!HasRoomToReceive())
        ResumeReceiving();
    SPacket packet = queue.takeFirst();
    receivedBytes_ -= packet.Wire().size();
    return packet;
}

bool Client::IsGone() const {
    const std::lock_guard lock(mutex_);
    return !alive_ && receivedCommands_.empty() && receivedUploads_.empty();
}

bool Client::CanReceive() {
    const std::lock_guard lock(mutex_);
    return HasRoomToReceive();
}

void Client::OnReceived(SPacket packet) {
    std::unique_lock lock(mutex_);
    if (!alive_)
        return;
    auto& queue = packet.Class() == PacketClass::File ? receivedUploads_ : receivedCommands_;
    receivedBytes_ += packet.Wire().size();
    queue.push_back(std::move(packet));
    lock.unlock();
    if (onWaiting_)
        onWaiting_(id_);
}

std::optional<SPacket> Client::NextToSend() {
    const std::lock_guard lock(mutex_);
    auto& queue = outgoingCommands_.empty() ? outgoingData_ : outgoingCommands_;
    return queue.empty() ? std::nullopt : std::optional(queue.takeFirst());
}

void Client::OnEnded(Ending) {
    std::unique_lock lock(mutex_);
    alive_ = false;
    outgoingCommands_.clear();
    outgoingData_.clear();
    lock.unlock();
    if (onWaiting_)
        onWaiting_(id_);
}

bool Client::PushPacket(QList<SPacket>& queue, SPacket packet) {
    if (!alive_ || IsFull(queue))
        return false;
    // With packets waiting, the socket is already on its way to them.
    if (outgoingCommands_.empty() && outgoingData_.empty())
        ResumeSending();
    queue.push_back(std::move(packet));
    return true;
}

bool Client::PushData(SPacket packet) {
    const bool queued = PushPacket(outgoingData_, std::move(packet));
    if (!queued)
        filter_.OnRefused();
    return queued;
}

}  // namespace kelvo::VORN_NET
