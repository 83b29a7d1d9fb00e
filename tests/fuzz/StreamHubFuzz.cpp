// What a peer sends the streaming server: a login, then commands, frames and uploads, or anything else.
#include <arpa/inet.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

#include "core/streamhub/StreamHub.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;
using namespace kelvo::VORN_NET;

namespace {

constexpr int kPatienceMs = 10000;

struct Server {
    Server() {
        QDir(folder.path()).mkdir("E_Map");
        VORN_M4_ServerSetCheckPasswordCallBack([](const ConnectionId&, const LoginRequest&) { return true; });
        VORN_M4_ServerSetUploadCallBacks([](const ConnectionId&) { return true; },
                                         [](const ConnectionId&, const QString&) {});
        VORN_M4_ServerSetCommandWaitingCallBack([](const ConnectionId& client) {
            SPacket packet;
            while (VORN_M4_ServerReadLastCommand(client, packet))
                VORN_M4_ServerCommandToClient(client, packet);  // an echo, so that answers go out too
        });
        // Ports from this one on, until one is free.
        for (port = uint16_t(33000 + getpid() % 20000);; ++port) {
            VORN_M4_ServerSetNetPort(port, 0);
            try {
                VORN_M4_ServerStart(
                    {.channelCount = 4, .mapFolder = folder.filePath("E_Map"), .loginTimeout = 2s});
                break;
            } catch (const std::runtime_error&) {
            }
        }
    }

    // Its threads must end before the program's statics go.
    ~Server() { VORN_M4_ServerStop(); }

    QTemporaryDir folder;
    uint16_t port = 0;
};

int Connect(uint16_t port) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server server;
    const int socket = Connect(server.port);
    fuzz::Expect(socket >= 0, "the server is there");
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
            count = ::poll(&ready, 1, kPatienceMs);
        while (count < 0 && errno == EINTR);  // as the fuzzer's timer interrupts
        fuzz::Expect(count == 1, "the server ends the connection");
        if (::recv(socket, buffer, sizeof buffer, 0) <= 0)
            break;
    }
    ::close(socket);
    // An upload's name comes from the peer: nothing may land beside the map folder.
    fuzz::Expect(
        QDir(server.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
            QStringList{"E_Map"},
        "uploads stay in the map folder");
    return 0;
}
