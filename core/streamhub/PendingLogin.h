#pragma once

#include <boost/asio/steady_timer.hpp>
#include <functional>

#include "core/protocol/socket/TcpSocket.h"

namespace kelvo::VORN_NET {

// A new connection up to its first packet. It reads not a byte beyond that packet, and lives on the
// accept thread.
class PendingLogin : public std::enable_shared_from_this<PendingLogin> {
public:
    // Gets the first packet, or nothing if the peer sent something else, left or took too long.
    using Handler = std::function<void(PendingLogin&, std::optional<SPacket> request)>;

    PendingLogin(Tcp::socket socket, Handler handler);

    // The handler is called once, unless Close() comes first.
    void Start(std::chrono::milliseconds timeout);

    void Answer(const SPacket& answer);
    void Close();
    Tcp::socket& Socket() { return socket_; }

private:
    void ReadUpTo(size_t size, void (PendingLogin::*then)());
    void OnPrefix();
    void OnPacket();
    void Finish(std::optional<SPacket> request);

    Tcp::socket socket_;
    boost::asio::steady_timer timer_;
    Handler handler_;
    QByteArray received_;
};

}  // namespace kelvo::VORN_NET
