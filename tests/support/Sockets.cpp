#include "tests/support/Sockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

namespace kelvo::test {
namespace {

FileDescriptor NewSocket() {
    return FileDescriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

sockaddr_in Loopback(uint16_t port) {
    return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

void SetOption(const RawSocket& socket, int name, const auto& value, int level = SOL_SOCKET) {
    ::setsockopt(socket.Descriptor(), level, name, &value, sizeof value);
}

}  // namespace

RawSocket::RawSocket(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {
    for (const int timeout : {SO_RCVTIMEO, SO_SNDTIMEO})
        SetOption(*this, timeout, timeval{.tv_sec = 30});
}

RawSocket RawSocket::Connect(uint16_t port, int receiveBuffer, int segmentSize) {
    RawSocket socket(NewSocket());
    if (receiveBuffer > 0)
        SetOption(socket, SO_RCVBUF, receiveBuffer);
    if (segmentSize > 0)
        SetOption(socket, TCP_MAXSEG, segmentSize, IPPROTO_TCP);
    const sockaddr_in address = Loopback(port);
    if (::connect(socket.Descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        socket.Close();
    return socket;
}

bool RawSocket::Send(const QByteArray& bytes) const {
    return ::send(Descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == bytes.size();
}

QByteArray RawSocket::Read(qsizetype count) const {
    QByteArray bytes(count, Qt::Uninitialized);
    if (count > 0)
        bytes.truncate(::recv(Descriptor(), bytes.data(), count, MSG_WAITALL));
    return bytes;
}

qsizetype RawSocket::Waiting() const {
    int count = 0;
    return ::ioctl(Descriptor(), FIONREAD, &count) == 0 ? count : 0;
}

bool RawSocket::ReachesEnd() const {
    char byte = 0;
    const ssize_t count = ::recv(Descriptor(), &byte, 1, 0);
    return count == 0 || (count < 0 && errno == ECONNRESET);
}

void RawSocket::Abort() {
    SetOption(*this, SO_LINGER, linger{.l_onoff = 1, .l_linger = 0});
    Close();
}

RawListener::RawListener() : socket_(NewSocket()) {
    const sockaddr_in address = Loopback(0);
    if (::bind(socket_.Descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_.Descriptor(), SOMAXCONN) != 0)
        qFatal("Cannot listen on loopback");
}

uint16_t RawListener::Port() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(socket_.Descriptor(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

RawSocket RawListener::Accept() const {
    return RawSocket(FileDescriptor(::accept4(socket_.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC)));
}

}  // namespace kelvo::test
