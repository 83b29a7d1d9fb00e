#pragma once

#include <deque>

#include "core/protocol/socket/SocketThread.h"
#include "core/streamhub/PendingLogin.h"

namespace kelvo::VORN_NET {

inline constexpr char kBindError[] = "BIND SOCKET_ERROR";
// Beyond this the oldest pending login is closed, so silent or slow peers cannot keep others out.
inline constexpr size_t kMaxPendingLogins = 512;

// The listening socket and the connections that have yet to log in, on a thread of their own.
class Listener {
public:
    // A connection is closed at once while `hasRoom` says no, and otherwise once `onLogin` has run and
    // its answers have gone out, unless it took the socket. A peer gets `loginTimeout` to send its login,
    // and as long again to take the answers. Throws std::runtime_error if the port cannot be opened.
    Listener(uint16_t port, std::chrono::milliseconds loginTimeout, std::function<bool()> hasRoom,
             PendingLogin::Handler onLogin);
    ~Listener();

    // Frees the port. No handler runs afterwards.
    void Stop();

private:
    void Listen(uint16_t port);
    void Accept();
    void AwaitLogin(Tcp::socket socket);

    const std::chrono::milliseconds loginTimeout_;
    const std::function<bool()> hasRoom_;
    const PendingLogin::Handler onLogin_;
    SocketThread thread_;
    Tcp::acceptor acceptor_{thread_.Context()};
    boost::asio::steady_timer retryTimer_{thread_.Context()};
    std::deque<std::shared_ptr<PendingLogin>> pending_;
};

}  // namespace kelvo::VORN_NET
