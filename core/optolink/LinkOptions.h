#pragma once

#include <QByteArray>
#include <chrono>

namespace kelvo::optolink {

// The options of all camera connections.
struct LinkOptions {
    static constexpr char kFileName[] = "IPCamconfig.txt";

    // With the ping, a link that stays silent for `pingTimeout` counts as dropped.
    bool ping = true;
    std::chrono::milliseconds pingTimeout{7000};
    std::chrono::milliseconds getTimeout{6000};  // for opening a stream and for reads
    std::chrono::milliseconds setTimeout{6000};  // for writes
    bool usePcTime = true;                       // else the camera's clock, when it tells it

    // Lines such as "Get_Timeout=6000<E>". What is missing or not above 0 keeps its default.
    static LinkOptions Parse(const QByteArray& text);

    // Without the ping it is long, but not endless: a camera that lost power never closes its socket.
    std::chrono::milliseconds SilenceLimit() const;
};

}  // namespace kelvo::optolink
