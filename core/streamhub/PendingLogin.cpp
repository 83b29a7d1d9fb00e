#include "core/streamhub/PendingLogin.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace kelvo::VORN_NET {
namespace {

constexpr size_t kMaxLoginSize = 64 * 1024;

}  // namespace

PendingLogin::PendingLogin(Tcp::socket socket, Handler handler, Closed closed)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      handler_(std::move(handler)),
      closed_(std::move(closed)) {
    ErrorCode ignored;
    socket_.non_blocking(true, ignored);
    KeepFromChildren(socket_.native_handle());
}

void PendingLogin::Start(std::chrono::milliseconds timeout) {
    timer_.expires_after(timeout);
    timer_.async_wait([self = shared_from_this()](const ErrorCode&) { self->Finish(std::nullopt); });
    ReadUpTo(SPacket::kPrefixSize, &PendingLogin::OnPrefix);
}

void PendingLogin::Answer(const SPacket& answer) {
    if (isClosed_)
        return;
    unsent_.push_back(answer);
    if (unsent_.size() == 1)
        SendNext();
}

void PendingLogin::Close(std::chrono::milliseconds linger) {
    handler_ = nullptr;
    isClosing_ = true;
    if (unsent_.empty())
        return CloseNow();
    timer_.expires_after(linger);
    timer_.async_wait([self = shared_from_this()](const ErrorCode& error) {
        if (!error)
            self->CloseNow();
    });
}

void PendingLogin::CloseNow() {
    if (std::exchange(isClosed_, true))
        return;
    const auto self = shared_from_this();
    handler_ = nullptr;
    timer_.cancel();

    // Closing over unread input resets the connection, and the peer may then lose the answer.
    ErrorCode ignored;
    std::vector<uint8_t> unread(std::min(socket_.available(ignored), kMaxLoginSize));
    socket_.read_some(boost::asio::buffer(unread), ignored);
    socket_.close(ignored);
    if (const Closed closed = std::exchange(closed_, nullptr))
        closed(*this);
}

void PendingLogin::ReadUpTo(size_t size, void (PendingLogin::*then)()) {
    const size_t known = received_.size();
    received_.resize(size);
    boost::asio::async_read(socket_, boost::asio::buffer(received_.data(), size) + known,
                            [self = shared_from_this(), then](const ErrorCode& error, size_t) {
                                if (error)
                                    self->Finish(std::nullopt);
                                else
                                    std::invoke(then, *self);
                            });
}

void PendingLogin::OnPrefix() {
    const auto size = AnnouncedPacketSize(AsBytes(received_));
    if (size && *size <= kMaxLoginSize)
        ReadUpTo(*size, &PendingLogin::OnPacket);
    else
        Finish(std::nullopt);
}

void PendingLogin::OnPacket() {
    Finish(SPacket(std::move(received_)));
}

void PendingLogin::Finish(std::optional<SPacket> request) {
    if (const Handler handler = std::exchange(handler_, nullptr))
        handler(*this, std::move(request));
}

// The packet stays at the front of the queue, and so in place, until it has been sent.
void PendingLogin::SendNext() {
    const QByteArray& wire = unsent_.front().Wire();
    boost::asio::async_write(socket_, boost::asio::buffer(wire.data(), wire.size()),
                             [self = shared_from_this()](const ErrorCode& error, size_t) {
                                 if (self->isClosed_)
                                     return;
                                 self->unsent_.pop_front();
                                 if (error)
                                     self->unsent_.clear();
                                 if (!self->unsent_.empty())
                                     self->SendNext();
                                 else if (self->isClosing_)
                                     self->CloseNow();
                             });
}

}  // namespace kelvo::VORN_NET
