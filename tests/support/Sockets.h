#pragma once

#include <QByteArray>

#include "core/platform/FileDescriptor.h"

namespace kelvo::test {

// A plain, blocking TCP connection on loopback. A peer that stalls ends a call after 30 seconds.
class RawSocket {
public:
    explicit RawSocket(FileDescriptor descriptor);
    // Not open when nothing listens. A small `receiveBuffer` makes a peer that does not read felt soon;
    // a small `segmentSize` gives the other end the small send buffer of a slow network.
    static RawSocket Connect(uint16_t port, int receiveBuffer = 0, int segmentSize = 0);

    bool IsOpen() const { return bool(descriptor_); }
    int Descriptor() const { return descriptor_.Get(); }

    bool Send(const QByteArray& bytes) const;
    // Fewer bytes when the connection ends first.
    QByteArray Read(qsizetype count) const;
    // How many bytes have arrived and wait to be read.
    qsizetype Waiting() const;
    // True when the peer closes with nothing more to read.
    bool ReachesEnd() const;

    void Close() { descriptor_ = FileDescriptor(); }
    // Closes as a crash would, with a reset.
    void Abort();

private:
    FileDescriptor descriptor_;
};

// Listens on a free loopback port.
class RawListener {
public:
    RawListener();

    uint16_t Port() const;
    RawSocket Accept() const;

private:
    RawSocket socket_;
};

// A TCP port that was free a moment ago.
inline uint16_t FreePort() {
    return RawListener().Port();
}

}  // namespace kelvo::test
