#pragma once

#include <atomic>
#include <vector>

#include "core/foundation/StreamInfo.h"

namespace kelvo {

// Decides on the network threads which of a recorder's frames reach a channel's pane. A channel that is
// out of sight, or while the window is hidden or the processor overloaded, waits for its next key frame
// (a new second for Motion JPEG); only the watched channel is heard. The setters are for the GUI thread.
class FrameGate {
public:
    static constexpr int kNone = -1;

    explicit FrameGate(int channels);

    int ChannelCount() const { return int(channels_.size()); }
    // Without access, nothing passes. At first no channel has it.
    void SetAccess(int channel, bool allowed) { channels_.at(channel).allowed = allowed; }
    // Whether the channel's pane can be seen. At first none can.
    void SetShown(int channel, bool shown) { channels_.at(channel).shown = shown; }
    // A hidden camera shows no pictures and plays no sound.
    void SetHiddenCamera(int channel, bool hidden) { channels_.at(channel).hiddenCamera = hidden; }
    void SetWindowHidden(bool hidden) { windowHidden_ = hidden; }
    void SetOverloaded(bool overloaded) { overloaded_ = overloaded; }
    void SetAudible(int channel) { audible_ = channel; }

    // Any thread. A system frame that describes no stream, and a channel beyond the count, fail.
    bool Admit(int channel, const tagFrame& frame);

private:
    struct Channel {
        std::atomic<bool> allowed = false;
        std::atomic<bool> shown = false;
        std::atomic<bool> hiddenCamera = false;
        std::atomic<bool> waiting = true;  // for a key frame
        std::atomic<int> lastSecond = -1;  // of the last picture let through
        std::atomic<bool> motionJpeg = false;
    };

    bool AdmitPicture(Channel& channel, const tagFrame& frame);

    std::vector<Channel> channels_;
    std::atomic<bool> windowHidden_ = false;
    std::atomic<bool> overloaded_ = false;
    std::atomic<int> audible_ = kNone;
};

}  // namespace kelvo
