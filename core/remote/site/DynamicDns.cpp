#include "core/remote/site/DynamicDns.h"

#include <boost/asio.hpp>

namespace kelvo {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr auto kExchangeTime = std::chrono::seconds(7);
constexpr qsizetype kMaxAnswer = 2048;
constexpr char kRedirect[] = "Location: http://";
constexpr char kRedirectEnd[] = "/\r\n";

std::optional<asio::ip::address_v4> Dotted(const QString& host) {
    boost::system::error_code error;
    const auto address = asio::ip::make_address_v4(host.toStdString(), error);
    return error ? std::nullopt : std::optional(address);
}

// The first IPv4 address of the name, or the name itself.
QString Lookup(const QString& host) {
    if (host.isEmpty() || Dotted(host))
        return host;
    asio::io_context context;
    boost::system::error_code error;
    const auto results = tcp::resolver(context).resolve(tcp::v4(), host.toStdString(), "", error);
    if (error || results.empty())
        return host;
    return QString::fromStdString(results.begin()->endpoint().address().to_string());
}

// The service's answer, up to its redirect; empty when nothing came.
QByteArray AskService(const QString& serviceAddress, uint16_t port, const QString& host) {
    asio::io_context context;
    tcp::socket socket(context);
    QByteArray answer;
    const QByteArray request = "GET / HTTP/1.1\r\nHost:" + host.toUtf8() + "\r\n\r\n";
    std::array<char, kMaxAnswer> piece{};
    std::function<void()> receive = [&] {
        socket.async_read_some(asio::buffer(piece.data(), size_t(kMaxAnswer - answer.size())),
                               [&](boost::system::error_code error, size_t count) {
                                   answer.append(piece.data(), qsizetype(count));
                                   const qsizetype at = answer.indexOf(kRedirect);
                                   const bool complete = at >= 0 && answer.indexOf(kRedirectEnd, at) >= 0;
                                   if (!error && !complete && answer.size() < kMaxAnswer)
                                       receive();
                               });
    };
    const auto address = Dotted(serviceAddress);
    if (!address)
        return answer;
    const tcp::endpoint service(*address, port);
    socket.async_connect(service, [&](boost::system::error_code error) {
        if (error)
            return;
        asio::async_write(socket, asio::buffer(request.data(), size_t(request.size())),
                          [&](boost::system::error_code written, size_t) {
                              if (!written)
                                  receive();
                          });
    });
    context.run_for(kExchangeTime);
    return answer;
}

}  // namespace

DynamicDnsService DynamicDnsService::FromEnvironment() {
    return {.host = qEnvironmentVariable("KELVO_DDNS_HOST")};
}

std::optional<HostAndPort> ReadRedirect(const QByteArray& answer, int port) {
    const qsizetype start = answer.indexOf(kRedirect);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + qsizetype(sizeof(kRedirect) - 1);
    const qsizetype end = answer.indexOf(kRedirectEnd, from);
    if (end < 0)
        return std::nullopt;
    const QString target = QString::fromLatin1(answer.mid(from, end - from));
    const qsizetype colon = target.indexOf(':');
    if (colon < 0)
        return HostAndPort{target, port};
    const QString digits = target.mid(colon + 1);
    qsizetype length = 0;
    while (length < digits.size() && digits[length].isDigit())
        ++length;
    return HostAndPort{target.left(colon), digits.left(length).toInt()};
}

HostAndPort ResolveDynamicHost(const HostAndPort& typed, const DynamicDnsService& service) {
    const QString resolved = Lookup(typed.host);
    if (resolved == typed.host)
        return typed;
    if (service.host.isEmpty() || resolved != Lookup(service.host))
        return {resolved, typed.port};
    const HostAndPort redirect =
        ReadRedirect(AskService(resolved, service.port, typed.host), typed.port).value_or(typed);
    return {Lookup(redirect.host), redirect.port};
}

std::optional<VORN_NET::Endpoint> EndpointOf(const HostAndPort& resolved) {
    const auto address = Dotted(resolved.host);
    if (!address || resolved.port <= 0 || resolved.port > UINT16_MAX)
        return std::nullopt;
    return VORN_NET::Endpoint{address->to_uint(), uint16_t(resolved.port)};
}

}  // namespace kelvo
