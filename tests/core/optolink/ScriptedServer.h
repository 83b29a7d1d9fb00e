#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kelvo::test {

// An HTTP or RTSP server whose answers a test writes. It runs in the event loop.
class ScriptedServer {
public:
    using Script = std::function<void(const QByteArray& request, QTcpSocket& socket)>;

    explicit ScriptedServer(Script script) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, script] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [socket, script] {
                if (socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
                    script(socket->readAll(), *socket);
            });
        });
    }

    int Port() const { return server_.serverPort(); }
    QString Url(const QString& scheme) const {
        return QString("%1://127.0.0.1:%2/video").arg(scheme).arg(Port());
    }

private:
    QTcpServer server_;
};

// Answers with a Motion JPEG stream of whatever `next` gives, 25 times a second; the first `burst`
// pictures at once, with the head.
inline void ServeMotionJpeg(QTcpSocket& socket, std::function<QByteArray()> next, int burst = 0) {
    const auto part = [next] {
        const QByteArray jpeg = next();
        return "--next\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(jpeg.size()) +
               "\r\n\r\n" + jpeg + "\r\n";
    };
    QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=next\r\n\r\n";
    for (int picture = 0; picture < burst; ++picture)
        head += part();
    socket.write(head);
    auto* timer = new QTimer(&socket);
    timer->callOnTimeout([&socket, part] {
        if (socket.state() == QAbstractSocket::ConnectedState)
            socket.write(part());
    });
    timer->start(40);
}

}  // namespace kelvo::test
