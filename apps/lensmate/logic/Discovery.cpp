#include "apps/lensmate/logic/Discovery.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace kelvo::lensmate {
namespace {

constexpr int kRequestSize = 74;
constexpr int kShortestReply = 70;
constexpr int kLongestReply = 100;

}  // namespace

std::optional<camera_list> camera_list::FromReply(const QByteArray& datagram) {
    if (datagram.size() < kShortestReply || datagram.size() > kLongestReply || !datagram.startsWith("IPCam"))
        return std::nullopt;
    ByteReader reader(AsBytes(datagram));
    camera_list camera;
    reader.Skip(10);
    camera.address = reader.Read<decltype(address)>();
    camera.mac = reader.Read<decltype(mac)>();
    reader.Skip(12);
    camera.name = reader.Read<decltype(name)>();
    camera.port = int(std::strtol(ToByteArray(reader.Rest()).constData(), nullptr, 10));
    return camera.address == decltype(address){} ? std::nullopt : std::optional(camera);
}

QString camera_list::Address() const {
    return QString::asprintf("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

QString camera_list::Name() const {
    return QString::fromLatin1(ToByteArray(name).constData());
}

QString camera_list::Mac() const {
    return ToByteArray(mac).toHex(':').toUpper();
}

Discovery::Discovery(Network network) : network_(std::move(network)) {
    connect(&listener_, &QUdpSocket::readyRead, this, &Discovery::ListenForCameras);
}

Status Discovery::Start() {
    if (!listener_.bind(QHostAddress::AnyIPv4, network_.listenPort, QUdpSocket::ShareAddress))
        return Status::Failure(QString("Cameras cannot be found: UDP port %1 - %2")
                                   .arg(network_.listenPort)
                                   .arg(listener_.errorString()));
    BroadcastRequest({6, 25, 32, 60});
    return Status::Ok();
}

void Discovery::BroadcastRequest(std::initializer_list<int> markedBytes) {
    QByteArray request = QByteArray("PCEdit").leftJustified(kRequestSize, '\0');
    for (const int offset : markedBytes)
        request[offset] = 2;

    QUdpSocket sender;
    sender.bind(
        QHostAddress::AnyIPv4);  // unbound it becomes an IPv6 socket, which refuses the broadcasts below
    QNetworkDatagram datagram(request, network_.cameras, network_.cameraPort);
    if (!network_.cameras.isBroadcast()) {
        sender.writeDatagram(datagram);
        return;
    }
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::CanBroadcast))
            continue;
        datagram.setInterfaceIndex(interface.index());
        if (sender.writeDatagram(datagram) < 0)
            sender.writeDatagram(datagram);
    }
}

void Discovery::ListenForCameras() {
    while (listener_.hasPendingDatagrams()) {
        if (const std::optional<camera_list> camera =
                camera_list::FromReply(listener_.receiveDatagram().data()))
            emit CameraFound(*camera);
    }
}

}  // namespace kelvo::lensmate
