#pragma once

#include <QUdpSocket>
#include <array>
#include <optional>

#include "core/foundation/Bytes.h"
#include "core/platform/Status.h"

namespace kelvo::lensmate {

// A camera that has answered, with its fields as they came.
struct camera_list {
    std::array<uint8_t, 4> address{};
    std::array<uint8_t, 18> name{};
    std::array<uint8_t, 6> mac{};
    int port = 0;

    // Nothing for a datagram that is no camera's reply.
    static std::optional<camera_list> FromReply(const QByteArray& datagram);

    QString Address() const;
    QString Name() const;
    QString Mac() const;
    bool operator==(const camera_list&) const = default;
};

// Finds the cameras of the local network: it broadcasts a request, and they reply to the same port.
class Discovery : public QObject {
    Q_OBJECT

public:
    struct Network {
        quint16 listenPort = 4022;
        quint16 cameraPort = 4022;
        QHostAddress cameras = QHostAddress::Broadcast;  // a broadcast goes out on every interface
    };

    explicit Discovery(Network network);

    // Listens, and then asks.
    Status Start();
    void Scan() { BroadcastRequest({6, 25}); }

signals:
    void CameraFound(const kelvo::lensmate::camera_list& camera);

private:
    void BroadcastRequest(std::initializer_list<int> markedBytes);
    void ListenForCameras();

    const Network network_;
    QUdpSocket listener_;
};

}  // namespace kelvo::lensmate
