#include "core/remote/light/DynamicHost.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTcpSocket>

namespace kelvo::VORN_NET {
namespace {

constexpr int kTimeoutMs = 7000;
constexpr qsizetype kMaxAnswer = 2048;
constexpr qsizetype kMaxHostText = 127;
const QByteArray kRedirect = "Location: http://";

// A dotted address, the first IPv4 address of a name, or the text as it is.
QString ResolveHostText(const QString& host) {
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv4Protocol)
        return host;
    for (const QHostAddress& address : QHostInfo::fromName(host).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return host;
}

// Asks the service where it forwards `host`. Nothing when it does not say.
std::optional<QByteArray> QueryRedirect(const QString& service, int servicePort, const QString& host) {
    QTcpSocket socket;
    socket.connectToHost(service, quint16(servicePort));
    if (!socket.waitForConnected(kTimeoutMs))
        return std::nullopt;
    socket.write("GET / HTTP/1.1\r\nHost:" + host.toLatin1() + "\r\n\r\n");
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return std::nullopt;
    QByteArray answer;
    while (answer.size() < kMaxAnswer && socket.waitForReadyRead(kTimeoutMs)) {
        answer += socket.read(kMaxAnswer - answer.size());
        const qsizetype start = answer.indexOf(kRedirect);
        const qsizetype end = start < 0 ? -1 : answer.indexOf("/\r\n", start + kRedirect.size());
        if (end >= 0)
            return answer.mid(start + kRedirect.size(), end - start - kRedirect.size());
    }
    return std::nullopt;
}

}  // namespace

QString DynamicDnsHost() {
    return qEnvironmentVariable("KELVO_DDNS_HOST");
}

void ResolveDynamicHost(QString& host, int& port, const QString& service, int servicePort) {
    if (host.isEmpty() || host.size() > kMaxHostText)
        return;
    const QString resolved = ResolveHostText(host);
    if (resolved == host)
        return;
    if (service.isEmpty() || resolved != ResolveHostText(service)) {
        host = resolved;
        return;
    }
    const std::optional<QByteArray> target = QueryRedirect(service, servicePort, host);
    if (!target || target->isEmpty() || target->size() > 255)
        return;
    const qsizetype colon = target->indexOf(':');
    host = QString::fromLatin1(colon < 0 ? *target : target->left(colon));
    if (colon >= 0)
        port = QString::fromLatin1(target->mid(colon + 1))
                   .section(QRegularExpression("[^0-9]"), 0, 0)
                   .left(5)
                   .toInt();
}

}  // namespace kelvo::VORN_NET
