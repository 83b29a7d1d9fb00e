#pragma once

#include <QList>
#include <atomic>
#include <mutex>

#include "core/protocol/socket/TcpSocket.h"
#include "core/streamlink/FileRequests.h"
#include "core/streamlink/StreamLink.h"

namespace kelvo::VORN_NET {

// One connection to a recorder, from the connect to its end. Thread-safe.
class ServerLink final : public TcpSocket {
public:
    ServerLink(boost::asio::io_context& context, ClientHandle handle, tagCLIENT_VIDEOINFO info,
               ClientCallbacks callbacks);

    void Connect();
    // Closes the connection; no callback runs after the return.
    void Stop();
    ClientState State() const { return state_; }

    bool QueuePacket(SPacket packet);
    std::optional<SPacket> PopCommand();

private:
    bool CanReceive() override;
    void OnReceived(SPacket packet) override;
    std::optional<SPacket> NextToSend() override;
    void OnEnded(Ending ending) override;

    void OnConnected();
    void OnLoginAnswer(SPacket answer);
    void OnFile(const SPacket& packet);
    void OnCommand(SPacket packet);
    void SetState(ClientState state);
    void Call(const auto& callback, const auto&... arguments);

    const ClientHandle handle_;
    const tagCLIENT_VIDEOINFO info_;
    std::atomic<ClientState> state_ = ClientState::Connecting;
    bool reachedServer_ = false;

    std::recursive_mutex callbackMutex_;  // recursive: a callback may stop its own link
    const ClientCallbacks callbacks_;
    bool stopped_ = false;

    std::mutex queueMutex_;
    QList<SPacket> outgoing_;
    QList<SPacket> received_;
    FileRequests fileRequests_;
};

}  // namespace kelvo::VORN_NET
