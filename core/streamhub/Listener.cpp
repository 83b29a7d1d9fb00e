#include "core/streamhub/Listener.h"

namespace kelvo::VORN_NET {
namespace {

// After a failed accept, such as for want of descriptors.
constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

void ThrowIf(const ErrorCode& error, const char* text) {
    if (error)
        throw std::runtime_error(text);
}

}  // namespace

Listener::Listener(uint16_t port, std::chrono::milliseconds loginTimeout, std::function<bool()> hasRoom,
                   PendingLogin::Handler onLogin)
    : loginTimeout_(loginTimeout), hasRoom_(std::move(hasRoom)), onLogin_(std::move(onLogin)) {
    Listen(port);
    Accept();
}

Listener::~Listener() {
    Stop();
}

void Listener::Stop() {
    thread_.Stop();
    ErrorCode ignored;
    acceptor_.close(ignored);
    while (!pending_.empty())
        pending_.front()->CloseNow();
}

void Listener::Listen(uint16_t port) {
    ErrorCode error;
    acceptor_.open(Tcp::v4(), error);
    ThrowIf(error, "CONSTRUCT TcpSocket INVALID_SOCKET");
    KeepFromChildren(acceptor_.native_handle());
    acceptor_.set_option(Tcp::acceptor::reuse_address(true), error);
    acceptor_.bind({Tcp::v4(), port}, error);
    ThrowIf(error, kBindError);
    acceptor_.listen(Tcp::acceptor::max_listen_connections, error);
    ThrowIf(error, "listen SOCKET_ERROR");
}

void Listener::Accept() {
    acceptor_.async_accept([this](const ErrorCode& error, Tcp::socket socket) {
        if (error) {
            retryTimer_.expires_after(kAcceptRetryDelay);
            retryTimer_.async_wait([this](const ErrorCode&) { Accept(); });
            return;
        }
        if (hasRoom_())
            AwaitLogin(std::move(socket));
        Accept();
    });
}

void Listener::AwaitLogin(Tcp::socket socket) {
    if (pending_.size() == kMaxPendingLogins)
        pending_.front()->CloseNow();

    const auto handler = [this](PendingLogin& login, std::optional<SPacket> request) {
        onLogin_(login, std::move(request));
        login.Close(loginTimeout_);
    };
    const auto closed = [this](PendingLogin& login) {
        pending_.erase(std::ranges::find(pending_, login.shared_from_this()));
    };
    pending_.push_back(std::make_shared<PendingLogin>(std::move(socket), handler, closed));
    pending_.back()->Start(loginTimeout_);
}

}  // namespace kelvo::VORN_NET
