// What a browser, or anyone else, sends the recorder's web server.
#include <arpa/inet.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <cstring>
#include <mutex>

#include "core/local/web/HttpServer.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;

namespace {

// The server's own bound; a request beyond it never reaches the handler.
constexpr qsizetype kMaxRequestSize = 24 << 10;
constexpr int kPatienceMs = 10000;

struct Server {
    Server() {
        page.open();
        page.write("<html>page</html>");
        page.flush();
        // Ports from this one on, until one is free.
        for (uint16_t port = 23000 + getpid() % 20000;; ++port) {
            if (!server.Listen(port)) {
                this->port = port;
                break;
            }
        }
    }

    HttpAnswer Handle(const HttpRequest& request) {
        fuzz::Expect(!request.document.contains('?'), "a document has no query");
        fuzz::Expect(request.parameters.size() <= kMaxRequestSize, "a request is bounded");
        return {.file = page.fileName(), .contentType = "text/html"};
    }

    QTemporaryFile page;
    // The last to be made, the first to go.
    HttpServer server{[this](const HttpRequest& request) { return Handle(request); }};
    uint16_t port = 0;
};

// A connection, tried anew when the fuzzer's timer interrupts; -1 when there is none.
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
    // The server must end every connection by itself once the request is over.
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
    return 0;
}
