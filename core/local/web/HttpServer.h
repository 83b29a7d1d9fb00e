#pragma once

#include <QByteArrayList>
#include <QString>
#include <functional>
#include <memory>
#include <system_error>

namespace kelvo {

struct HttpRequest {
    QByteArray document;    // the path without the query
    QByteArray parameters;  // the body and the query, parted by CR LF when there are both
    QByteArrayList headerLines;
};

struct HttpAnswer {
    QString file;  // the body; without one that can be read, the answer is 404
    QByteArray contentType;
    QByteArray disposition;
    QByteArray cookie;
    // Goes ahead of the file. Such an answer states no length.
    QByteArray preamble;
};

// Answers GET, POST and HEAD on all IPv4 addresses, one request for each connection, on a thread of its
// own. A request that is too large or too slow is cut off, as is a peer with too many connections.
class HttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    static constexpr size_t kMaxConnections = 128;

    explicit HttpServer(Handler handler);
    // Ends all connections. The handler is not called any more.
    ~HttpServer();

    // To be called once.
    std::error_code Listen(uint16_t port);

private:
    class Listener;

    const std::unique_ptr<Listener> listener_;
};

}  // namespace kelvo
