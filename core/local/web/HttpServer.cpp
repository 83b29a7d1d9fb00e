#include "core/local/web/HttpServer.h"

#include <fcntl.h>

#include <QFile>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <deque>
#include <map>

#include "core/foundation/TVornThread.h"

namespace kelvo {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using Error = boost::system::error_code;
using Message = http::request<http::string_body>;

constexpr uint32_t kMaxHeaderSize = 16 << 10;
constexpr uint32_t kMaxBodySize = 8 << 10;
constexpr size_t kMaxRequestSize = kMaxHeaderSize + kMaxBodySize;
constexpr qint64 kChunkSize = 64 << 10;
// For the whole request, and then for each chunk of the answer.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(200);

// A program that the recorder starts must not keep the port.
void KeepFromChildren(auto& socket) {
    fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);
}

QByteArray ToBytes(boost::beast::string_view text) {
    return {text.data(), qsizetype(text.size())};
}

HttpRequest ToRequest(const Message& message) {
    const QByteArray target = ToBytes(message.target());
    HttpRequest request{.document = target.split('?').first()};
    QByteArrayList parameters = {ToBytes(message.body()), target.mid(request.document.size() + 1)};
    parameters.removeAll(QByteArray());
    request.parameters = parameters.join("\r\n");
    for (const auto& field : message)
        request.headerLines << ToBytes(field.name_string()) + ": " + ToBytes(field.value());
    return request;
}

QByteArray HeaderOf(const QByteArray& status, const HttpAnswer& answer, qint64 fileSize) {
    const std::pair<const char*, QByteArray> fields[] = {
        {"Set-Cookie", answer.cookie},
        {"Content-Disposition", answer.disposition},
        {"Server", "Kelvo"},
        {"Content-Type", answer.contentType},
        {"Content-Length", answer.preamble.isEmpty() ? QByteArray::number(fileSize) : QByteArray()},
        {"Connection", "close"},
    };
    QByteArray header = "HTTP/1.1 " + status + "\r\n";
    for (const auto& [name, value] : fields) {
        if (!value.isEmpty())
            header += name + (": " + value) + "\r\n";
    }
    return header + "\r\n";
}

// Lives as long as a read or a write of its own is under way.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, const HttpServer::Handler& handler)
        : socket_(std::move(socket)), handler_(handler) {
        KeepFromChildren(socket_);
        parser_.header_limit(kMaxHeaderSize);
        parser_.body_limit(kMaxBodySize);
    }

    void Start() {
        RenewDeadline();
        Receive();
    }

    void Close() {
        Error ignored;
        socket_.close(ignored);
    }

private:
    // The bytes are counted here: the parser's limits miss a header that comes line by line, and the
    // framing of a chunked body.
    void Receive() {
        if (received_ == kMaxRequestSize)
            return;
        socket_.async_read_some(input_.prepare(kMaxRequestSize - received_),
                                [self = shared_from_this()](Error error, size_t count) {
                                    if (!error)
                                        self->Parse(count);
                                });
    }

    void Parse(size_t count) {
        received_ += count;
        input_.commit(count);
        Error error;
        while (!error && !parser_.is_done() && input_.size() > 0)
            input_.consume(parser_.put(input_.data(), error));
        if (error && error != http::error::need_more)
            return;
        parser_.is_done() ? Answer(parser_.get()) : Receive();
    }

    void Answer(const Message& message) {
        const http::verb method = message.method();
        if (method != http::verb::get && method != http::verb::post && method != http::verb::head)
            return;
        const HttpAnswer answer = handler_(ToRequest(message));
        file_.setFileName(answer.file);
        if (answer.file.isEmpty() || !file_.open(QIODevice::ReadOnly))
            return Send(HeaderOf("404 File Not Found", {}, 0));

        const QByteArray header = HeaderOf("200 OK", answer, file_.size());
        if (method == http::verb::head)
            file_.close();
        Send(file_.isOpen() ? header + answer.preamble : header);
    }

    // Sends `bytes`, and then what is left of the file.
    void Send(QByteArray bytes) {
        if (bytes.isEmpty())
            return;
        output_ = std::move(bytes);
        RenewDeadline();
        asio::async_write(socket_, asio::buffer(output_.constData(), output_.size()),
                          [self = shared_from_this()](Error error, size_t) {
                              if (!error && self->file_.isOpen())
                                  self->Send(self->file_.read(kChunkSize));
                          });
    }

    void RenewDeadline() {
        deadline_.expires_after(kPatience);
        deadline_.async_wait([weak = weak_from_this()](Error cancelled) {
            if (const auto self = weak.lock(); self && !cancelled)
                self->Close();
        });
    }

    tcp::socket socket_;
    const HttpServer::Handler& handler_;
    asio::steady_timer deadline_{socket_.get_executor()};
    boost::beast::flat_buffer input_;
    size_t received_ = 0;
    http::request_parser<http::string_body> parser_;
    QFile file_;
    QByteArray output_;
};

}  // namespace

class HttpServer::Listener {
public:
    explicit Listener(Handler handler) : handler_(std::move(handler)) {}
    ~Listener() { context_.stop(); }

    std::error_code Listen(uint16_t port) {
        try {
            acceptor_ = tcp::acceptor(context_, {tcp::v4(), port});
        } catch (const boost::system::system_error& failure) {
            return {failure.code().value(), std::generic_category()};
        }
        KeepFromChildren(acceptor_);
        Accept();
        thread_ = TVornThread("Web server", [this] { context_.run(); });
        return {};
    }

private:
    struct Visit {
        asio::ip::address peer;
        std::weak_ptr<Connection> connection;
    };

    void Accept() {
        acceptor_.async_accept(newcomer_, [this](Error error, tcp::socket socket) {
            if (error) {  // as when no descriptor is left
                retry_.expires_after(kAcceptRetryDelay);
                return retry_.async_wait([this](Error) { Accept(); });
            }
            MakeRoom();
            const auto connection = std::make_shared<Connection>(std::move(socket), handler_);
            visits_.push_back({newcomer_.address(), connection});
            connection->Start();
            Accept();
        });
    }

    // The peer with the most connections loses its oldest, so that a flood ends nobody else's download.
    void MakeRoom() {
        std::erase_if(visits_, [](const Visit& visit) { return visit.connection.expired(); });
        if (visits_.size() < kMaxConnections)
            return;
        std::map<asio::ip::address, int> counts;
        for (const Visit& visit : visits_)
            ++counts[visit.peer];
        const auto loser =
            std::ranges::max_element(visits_, {}, [&](const Visit& visit) { return counts[visit.peer]; });
        loser->connection.lock()->Close();
        visits_.erase(loser);
    }

    const Handler handler_;
    asio::io_context context_{1};
    tcp::acceptor acceptor_{context_};
    asio::steady_timer retry_{context_};
    tcp::endpoint newcomer_;
    std::deque<Visit> visits_;  // oldest first
    TVornThread thread_;
};

HttpServer::HttpServer(Handler handler) : listener_(std::make_unique<Listener>(std::move(handler))) {}

HttpServer::~HttpServer() = default;

std::error_code HttpServer::Listen(uint16_t port) {
    return listener_->Listen(port);
}

}  // namespace kelvo
