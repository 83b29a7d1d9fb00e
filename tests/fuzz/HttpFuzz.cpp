// What a browser, or anyone else, sends the recorder's web server.
#include <unistd.h>

#include <QTemporaryFile>
#include <mutex>

#include "core/local/web/HttpServer.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/LoopbackPeer.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server server;
    fuzz::SendAsPeer(server.port, data, size, kPatienceMs);
    return 0;
}
