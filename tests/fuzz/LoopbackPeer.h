#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/fuzz/FuzzInput.h"

namespace kelvo::fuzz {

// A connection to a server of this process, tried anew when the fuzzer's timer interrupts; -1 when
// there is none.
inline int ConnectToLoopback(uint16_t port) {
    const sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return socket;
        const int error = errno;
        ::close(socket);
        if (error != EINTR) {
            std::fprintf(stderr, "Cannot connect: %s\n", std::strerror(error));
            return -1;
        }
    }
    return -1;
}

// Sends the input as a peer would, closes the sending side, and reads until the server ends the
// connection, which it must do within `patienceMs`.
inline void SendAsPeer(uint16_t port, const uint8_t* data, size_t size, int patienceMs) {
    const int socket = ConnectToLoopback(port);
    Expect(socket >= 0, "the server is there");
    for (size_t sent = 0; sent < size;) {
        const ssize_t count = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
        if (count <= 0)
            break;  // the server has had enough
        sent += size_t(count);
    }
    ::shutdown(socket, SHUT_WR);
    char buffer[4096];
    for (;;) {
        pollfd ready{.fd = socket, .events = POLLIN};
        int count;
        do
            count = ::poll(&ready, 1, patienceMs);
        while (count < 0 && errno == EINTR);  // as the fuzzer's timer interrupts
        Expect(count == 1, "the server ends the connection");
        if (::recv(socket, buffer, sizeof buffer, 0) <= 0)
            break;
    }
    ::close(socket);
}

}  // namespace kelvo::fuzz
