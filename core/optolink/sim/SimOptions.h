#pragma once

#include "core/optolink/Requests.h"

namespace kelvo::optolink {

// Something that a simulated camera does by itself, some time after its link opens.
struct SimCue {
    enum class Subject { Motion, Input, Detection, Status };

    Ticks time;
    Subject subject;
    int which;  // the input's number or the DetectType
    int value;  // on or off, or the LinkStatus
};

// The address of a simulated camera, as in "sim:size=1280x720&format=mjpeg". docs/cameras.md lists
// the options.
struct SimOptions {
    static constexpr char kScheme[] = "sim:";
    static constexpr int kHighestFrameRate = 30;
    static constexpr int kInputs = 2;

    QSize size{640, 480};
    VideoCodec format = VideoCodec::H264;
    int frameRate = 15;
    int scene = 0;
    uint32_t ptzProtocol = 0;
    bool holdsMoves = false;  // whatever the protocol's row says
    int dvrChannels = 0;
    int disks = 0;
    QString login;               // "account:password"; empty: anyone may look
    std::vector<SimCue> script;  // in order of time
    Ticks repeat{};              // the script starts again after this long; 0: never

    // Nothing when an option is unknown or out of range. Each channel has its own scene by default.
    static std::optional<SimOptions> Parse(const QString& address, int channel);
};

}  // namespace kelvo::optolink
