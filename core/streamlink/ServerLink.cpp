#include "core/streamlink/ServerLink.h"

#include <netinet/tcp.h>

#include "core/platform/Files.h"
#include "core/protocol/CommandPayload.h"
#include "core/protocol/MapFile.h"

namespace kelvo::VORN_NET {
namespace {

// A full outgoing queue refuses; while the received queue is full the socket is not read.
constexpr qsizetype kQueueSize = 1024;
// Keep-alive probes find only an idle connection dead; this covers one with requests under way.
constexpr unsigned kUnacknowledgedLimitMs = 60'000;

}  // namespace

ServerLink::ServerLink(boost::asio::io_context& context, ClientHandle handle, tagCLIENT_VIDEOINFO info,
                       ClientCallbacks callbacks)
    : TcpSocket(context), handle_(handle), info_(std::move(info)), callbacks_(std::move(callbacks)) {}

void ServerLink::Call(const auto& callback, const auto&... arguments) {
    const std::lock_guard lock(callbackMutex_);
    if (callback && !stopped_)
        callback(arguments...);
}

void ServerLink::Connect() {
    const Tcp::endpoint recorder(boost::asio::ip::address_v4(info_.recorder.address), info_.recorder.port);
    Socket().async_connect(recorder, [this, self = shared_from_this()](const ErrorCode& error) {
        if (error)
            End(Ending::Failed);
        else
            OnConnected();
    });
}

void ServerLink::Stop() {
    const std::lock_guard lock(callbackMutex_);
    stopped_ = true;
    Close();
}

bool ServerLink::QueuePacket(SPacket packet) {
    const std::lock_guard lock(queueMutex_);
    if (state_ != ClientState::Connected || outgoing_.size() >= kQueueSize)
        return false;
    fileRequests_.Note(packet);
    outgoing_.push_back(std::move(packet));
    ResumeSending();
    return true;
}

std::optional<SPacket> ServerLink::PopCommand() {
    const std::lock_guard lock(queueMutex_);
    if (received_.empty())
        return std::nullopt;
    if (received_.size() >= kQueueSize)
        ResumeReceiving();
    return received_.takeFirst();
}

bool ServerLink::CanReceive() {
    const std::lock_guard lock(queueMutex_);
    return received_.size() < kQueueSize;
}

void ServerLink::OnReceived(SPacket packet) {
    if (state_ == ClientState::Connecting)
        OnLoginAnswer(std::move(packet));
    else if (packet.Class() == PacketClass::Frame)
        Call(callbacks_.onFrame, info_.channel, packet);
    else if (packet.Class() == PacketClass::Command)
        OnCommand(std::move(packet));
    else if (packet.Class() == PacketClass::File)
        OnFile(packet);
}

std::optional<SPacket> ServerLink::NextToSend() {
    const std::lock_guard lock(queueMutex_);
    return outgoing_.empty() ? std::nullopt : std::optional(outgoing_.takeFirst());
}

void ServerLink::OnEnded(Ending ending) {
    if (state_ == ClientState::Connecting)
        SetState(reachedServer_ ? ClientState::Rejected : ClientState::ConnectFailed);
    else
        SetState(ending == Ending::ClosedByPeer ? ClientState::ServerClosed : ClientState::ClosedByError);
}

void ServerLink::OnConnected() {
    reachedServer_ = true;
    Configure();
    setsockopt(Socket().native_handle(), IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnacknowledgedLimitMs,
               sizeof kUnacknowledgedLimitMs);

    const LoginRequest request{GetChannelId(info_.channel), info_.user, info_.password, info_.loginKind,
                               info_.programName};
    const std::lock_guard lock(queueMutex_);
    outgoing_.push_back(LoginoutPacket(request));
    ResumeSending();
    ResumeReceiving();
}

void ServerLink::OnLoginAnswer(SPacket answer) {
    if (!IsLoginSuccess(answer))
        return End(Ending::ClosedHere);
    SetState(ClientState::Connected);
    OnCommand(std::move(answer));
}

// The recorder answers a file request with the file alone; the answer that ends the wait is made here.
void ServerLink::OnFile(const SPacket& packet) {
    const auto file = ReadMapFile(packet);
    std::unique_lock lock(queueMutex_);
    const auto answer = file ? fileRequests_.TakeAnswer(file->name) : std::nullopt;
    lock.unlock();
    if (!answer)
        return;

    const Status stored = IsPlainFileName(file->name) ? StoreMapFile(info_.mapFolder, *file)
                                                      : Status::Failure("Invalid file name");
    if (!stored)
        Call(callbacks_.onFileFailed, stored.Message());
    OnCommand(TransportPacket(EncodeCommand(CommandKind::Answer, *answer)));
}

void ServerLink::OnCommand(SPacket packet) {
    std::unique_lock lock(queueMutex_);
    received_.push_back(std::move(packet));
    lock.unlock();
    Call(callbacks_.onCommandWaiting, handle_);
}

void ServerLink::SetState(ClientState state) {
    state_ = state;
    Call(callbacks_.onStateChanged, handle_, state);
}

}  // namespace kelvo::VORN_NET
