#include "core/local/live/ChannelIntake.h"

#include "core/video/decode/Descrambler.h"

namespace kelvo {
namespace {

// Cameras send each block of this sound in two frames, and announce the size of one.
constexpr AudioType kSplitAudio = AudioType::MsAdpcm;

FramePtr Descrambled(FramePtr frame, const QString& key) {
    if (key.isEmpty())
        return frame;
    const MutableFramePtr plain = FrameFactor::CloneFrame(*frame);
    if (plain)
        DescrambleFrame(key.toStdString(), plain->MutableData());
    return plain;
}

bool BeginsBlock(const tagFrame& frame) {
    ByteReader data(frame.Data());
    return data.Read<uint16_t>() == 0 && data.Ok();
}

}  // namespace

FramePtr ChannelIntake::Admit(FramePtr frame, const QString& encryptKey) {
    bitRate_.Add(frame->time, int(frame->Data().size()));
    if (frame->IsVideo())
        return Descrambled(std::move(frame), encryptKey);

    const std::lock_guard lock(mutex_);
    switch (frame->type) {
        case FrameType::Audio:
            return AdmitAudio(std::move(frame));
        case FrameType::System:
            return AdmitSystemFrame(std::move(frame));
        case FrameType::StreamStatus:
            return AdmitPlayStatus(std::move(frame));
        case FrameType::StatusFlag:
            return nullptr;
        default:
            return frame;
    }
}

FramePtr ChannelIntake::AdmitAudio(FramePtr frame) {
    const FramePtr firstHalf = std::move(heldAudioHalf_);
    if (stream_.audio.type != kSplitAudio)
        return frame;
    if (firstHalf) {
        const QByteArray block = ToByteArray(firstHalf->Data()) + ToByteArray(frame->Data());
        return FrameFactor::CreateFrame(FrameType::Audio, frame->time, AsBytes(block));
    }
    if (BeginsBlock(*frame))
        heldAudioHalf_ = std::move(frame);
    return nullptr;
}

FramePtr ChannelIntake::AdmitSystemFrame(FramePtr frame) {
    const std::optional<StreamInfo> stream = StreamInfo::From(*frame);
    if (!stream)
        return nullptr;
    stream_ = *stream;
    if (stream_.audio.type == kSplitAudio) {
        stream_.audio.blockSize = int32_t(2 * uint32_t(stream_.audio.blockSize));
        frame = stream_.ToFrame(frame->time);
    }
    return systemFrame_ = std::move(frame);
}

FramePtr ChannelIntake::AdmitPlayStatus(FramePtr frame) {
    ByteReader data(frame->Data());
    const DvrPlayStatus status{data.Read<FileTime>(), data.Read<DvrPlayStatus::State>(),
                               data.Read<int32_t>()};
    if (!data.Ok())
        return nullptr;
    playStatus_ = status;
    return frame;
}

bool ChannelIntake::IsToShow(const tagFrame& picture, bool keyFramesOnly) {
    const std::lock_guard lock(mutex_);
    waitsForKeyFrame_ |= keyFramesOnly;
    if (!waitsForKeyFrame_)
        return true;
    const FileTime second = picture.time.Floor(1s);
    const bool shown = stream_.codec == VideoCodec::MotionJpeg
                           ? std::exchange(lastShownSecond_, second) != second
                           : picture.IsKey();
    waitsForKeyFrame_ = !shown;
    return shown;
}

void ChannelIntake::WaitForKeyFrame() {
    const std::lock_guard lock(mutex_);
    waitsForKeyFrame_ = true;
}

void ChannelIntake::Interrupt() {
    WaitForKeyFrame();
    bitRate_.Clear();
}

FramePtr ChannelIntake::SystemFrame() const {
    const std::lock_guard lock(mutex_);
    return systemFrame_;
}

DvrPlayStatus ChannelIntake::PlayStatus() const {
    const std::lock_guard lock(mutex_);
    return playStatus_;
}

}  // namespace kelvo
