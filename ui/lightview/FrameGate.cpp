#include "ui/lightview/FrameGate.h"

#include "core/platform/Time.h"

namespace kelvo {

FrameGate::FrameGate(int channels) : channels_(channels) {}

bool FrameGate::Admit(int index, const tagFrame& frame) {
    if (index < 0 || index >= ChannelCount())
        return false;
    Channel& channel = channels_[index];
    if (!channel.allowed)
        return false;
    if (frame.type == FrameType::System) {
        const std::optional<StreamInfo> info = StreamInfo::From(frame);
        if (!info || info->PictureSize().isEmpty())
            return false;
        channel.motionJpeg = info->codec == VideoCodec::MotionJpeg;
        return true;
    }
    if (windowHidden_) {
        channel.waiting = true;
        return false;
    }
    if (overloaded_)
        channel.waiting = true;
    if (channel.hiddenCamera) {
        // Shown again, the picture starts at a key frame, not in the middle of a group.
        channel.waiting = true;
        return false;
    }
    if (frame.type == FrameType::Audio)
        return !overloaded_ && audible_ == index;
    if (!frame.IsVideo())
        return false;
    return AdmitPicture(channel, frame);
}

bool FrameGate::AdmitPicture(Channel& channel, const tagFrame& frame) {
    if (!channel.shown) {
        channel.waiting = true;
        return false;
    }
    const int second = frame.time.TimeOfDay().second();
    if (channel.waiting) {
        const bool resumes = channel.motionJpeg ? second != channel.lastSecond : frame.IsKey();
        if (!resumes)
            return false;
        channel.waiting = false;
    }
    channel.lastSecond = second;
    return true;
}

}  // namespace kelvo
