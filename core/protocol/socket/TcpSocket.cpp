#include "core/protocol/socket/TcpSocket.h"

#include <fcntl.h>
#include <netinet/tcp.h>

#include <array>
#include <boost/asio/post.hpp>

namespace kelvo::VORN_NET {
namespace {

constexpr size_t kReadSize = 64 * 1024;

struct SocketOption {
    int level;
    int name;
    int value;
};

constexpr SocketOption kSocketOptions[] = {
    {IPPROTO_TCP, TCP_NODELAY, 1},
    // A backlog belongs in the packet queues, where an answer can overtake it, not in the kernel.
    {IPPROTO_TCP, TCP_NOTSENT_LOWAT, 128 * 1024},
    // An idle peer that vanished without a word is found within a minute.
    {SOL_SOCKET, SO_KEEPALIVE, 1},
    {IPPROTO_TCP, TCP_KEEPIDLE, 30},
    {IPPROTO_TCP, TCP_KEEPINTVL, 10},
    {IPPROTO_TCP, TCP_KEEPCNT, 3},
};

}  // namespace

void KeepFromChildren(int descriptor) {
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

TcpSocket::TcpSocket(boost::asio::io_context& context) : context_(context), socket_(context) {}

void TcpSocket::Configure() {
    ErrorCode ignored;
    socket_.non_blocking(true, ignored);
    KeepFromChildren(socket_.native_handle());
    for (const auto& [level, name, value] : kSocketOptions)
        setsockopt(socket_.native_handle(), level, name, &value, sizeof value);
}

void TcpSocket::Close() {
    boost::asio::post(context_, [self = shared_from_this()] {
        self->Send();
        self->End(Ending::ClosedHere);
    });
}

void TcpSocket::ResumeReceiving() {
    Post(&TcpSocket::Receive);
}

void TcpSocket::ResumeSending() {
    Post(&TcpSocket::Send);
}

void TcpSocket::End(Ending ending) {
    if (std::exchange(ended_, true))
        return;
    ErrorCode ignored;
    socket_.close(ignored);
    sending_.reset();
    OnEnded(ending);
}

void TcpSocket::Receive() {
    while (!ended_ && CanReceive()) {
        if (auto packet = splitter_.Split())
            OnReceived(std::move(*packet));
        else if (splitter_.IsOversized())
            return End(Ending::Failed);
        else
            return WaitUntil(Tcp::socket::wait_read, awaitsInput_, &TcpSocket::ReadAvailable);
    }
}

// The buffer lives on the stack: thousands of quiet connections must not hold one each.
void TcpSocket::ReadAvailable() {
    std::array<uint8_t, kReadSize> buffer;
    ErrorCode error;
    const size_t count = socket_.read_some(boost::asio::buffer(buffer), error);
    if (error && error != boost::asio::error::would_block)
        return End(error == boost::asio::error::eof ? Ending::ClosedByPeer : Ending::Failed);
    splitter_.Append({buffer.data(), count});
    Receive();
}

void TcpSocket::Send() {
    while (!ended_ && !awaitsRoom_) {
        if (!sending_) {
            sending_ = NextToSend();
            sentBytes_ = 0;
        }
        if (!sending_)
            return;

        const Bytes rest = AsBytes(sending_->Wire()).subspan(sentBytes_);
        ErrorCode error;
        sentBytes_ += socket_.write_some(boost::asio::buffer(rest.data(), rest.size()), error);
        if (error == boost::asio::error::would_block)
            WaitUntil(Tcp::socket::wait_write, awaitsRoom_, &TcpSocket::Send);
        else if (error)
            return DropUnsent();
        else if (sentBytes_ == size_t(sending_->Wire().size()))
            sending_.reset();
    }
}

// A failed send does not end the connection: what the peer said before it went is still to be
// read, and the end is found behind that.
void TcpSocket::DropUnsent() {
    ErrorCode ignored;
    socket_.shutdown(Tcp::socket::shutdown_both, ignored);
    do
        sending_ = NextToSend();
    while (sending_);
}

void TcpSocket::WaitUntil(Tcp::socket::wait_type ready, bool& waiting, void (TcpSocket::*then)()) {
    if (std::exchange(waiting, true))
        return;
    socket_.async_wait(ready, [self = shared_from_this(), &waiting, then](const ErrorCode& error) {
        waiting = false;
        if (error)
            self->End(Ending::Failed);
        else
            std::invoke(then, *self);
    });
}

void TcpSocket::Post(void (TcpSocket::*step)()) {
    boost::asio::post(context_, [self = shared_from_this(), step] { std::invoke(step, *self); });
}

}  // namespace kelvo::VORN_NET
