#pragma once

#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <functional>

#include "core/protocol/socket/TcpSocket.h"

namespace kelvo::VORN_NET {

// A new connection up to its first packet and its answers. It reads not a byte beyond that packet, and
// lives on the accept thread.
class PendingLogin : public std::enable_shared_from_this<PendingLogin> {
public:
    // Gets the first packet, or nothing if the peer sent something else, left or took too long.
    using Handler = std::function<void(PendingLogin&, std::optional<SPacket> request)>;
    // Told once, when the socket has been closed or taken.
    using Closed = std::function<void(PendingLogin&)>;

    PendingLogin(Tcp::socket socket, Handler handler, Closed closed);

    // The handler is called once, unless Close() comes first.
    void Start(std::chrono::milliseconds timeout);

    // Answers go out whole and in order, however slowly the peer reads.
    void Answer(const SPacket& answer);
    // Closes once the answers are out, or after `linger` if the peer does not take them.
    void Close(std::chrono::milliseconds linger);
    // Closes at once: answers still unsent are lost.
    void CloseNow();
    Tcp::socket& Socket() { return socket_; }

private:
    void ReadUpTo(size_t size, void (PendingLogin::*then)());
    void OnPrefix();
    void OnPacket();
    void Finish(std::optional<SPacket> request);
    void SendNext();

    Tcp::socket socket_;
    boost::asio::steady_timer timer_;
    Handler handler_;
    Closed closed_;
    QByteArray received_;
    std::deque<SPacket> unsent_;  // the first is being sent
    bool isClosing_ = false;
    bool isClosed_ = false;
};

}  // namespace kelvo::VORN_NET
