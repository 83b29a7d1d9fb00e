#include "core/streamhub/PendingLogin.h"

#include <boost/asio/read.hpp>

namespace kelvo::VORN_NET {
namespace {

constexpr size_t kMaxLoginSize = 64 * 1024;

}  // namespace

PendingLogin::PendingLogin(Tcp::socket socket, Handler handler)
    : socket_(std::move(socket)), timer_(socket_.get_executor()), handler_(std::move(handler)) {
    ErrorCode ignored;
    socket_.non_blocking(true, ignored);
    KeepFromChildren(socket_.native_handle());
}

void PendingLogin::Start(std::chrono::milliseconds timeout) {
    timer_.expires_after(timeout);
    timer_.async_wait([self = shared_from_this()](const ErrorCode&) { self->Finish(std::nullopt); });
    ReadUpTo(SPacket::kPrefixSize, &PendingLogin::OnPrefix);
}

// Nothing has been sent before, so the socket has room.
void PendingLogin::Answer(const SPacket& answer) {
    ErrorCode ignored;
    socket_.write_some(boost::asio::buffer(answer.Wire().data(), answer.Wire().size()), ignored);
}

void PendingLogin::Close() {
    handler_ = nullptr;
    timer_.cancel();

    // Closing over unread input resets the connection, and the peer may then lose the answer.
    ErrorCode ignored;
    std::vector<uint8_t> unread(std::min(socket_.available(ignored), kMaxLoginSize));
    socket_.read_some(boost::asio::buffer(unread), ignored);
    socket_.close(ignored);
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

}  // namespace kelvo::VORN_NET
