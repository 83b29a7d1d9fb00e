#include "core/video/decode/CVideoDecoderMpeg4.h"

namespace kelvo {

// A new orientation or frame rate alone opens nothing. A repeat is compared with the orientation last
// described, so that turning back applies at once, but with the frame rate with which the stream started.
void CVideoDecoderMpeg4::Open(const StreamInfo& stream) {
    const auto described = [](const StreamInfo& info) {
        return std::tie(info.sourceKind, info.codec, info.width, info.height, info.frameRate);
    };
    if (described(stream) == described(opened_))
        Drain();
    else if (stream.codec != opened_.codec || stream.PictureSize() != opened_.PictureSize())
        Reopen(stream);
    else
        std::tie(opened_.sourceKind, opened_.width, opened_.height) =
            std::tie(stream.sourceKind, stream.width, stream.height);
    stream_ = stream;
}

// The pictures under way belong to the stream before; they are shown as it was described.
void CVideoDecoderMpeg4::Reopen(const StreamInfo& stream) {
    Drain();
    decoder_.reset();
    opened_ = stream;
}

bool CVideoDecoderMpeg4::Push(const tagFrame& frame) {
    if (!frame.IsVideo() || (needsKeyFrame_ && !frame.IsKey()))
        return false;
    if (!decoder_)
        decoder_.emplace(stream_.codec);
    const size_t before = ready_.size();
    decoder_->Send(frame.Data(), frame.time.ticks);
    TakeDecoded();
    // A key frame that stands alone cannot wait for the frames that would bring its picture out.
    const bool alone = frame.IsKey() && (needsKeyFrame_ || lastWasKey_);
    if (alone && ready_.size() == before && decoder_->ReordersPictures()) {
        if (const Picture picture = decoder_->DecodeAtOnce(frame.Data(), frame.time.ticks)) {
            ready_.push_back({picture.Turned(stream_.IsFlipped(), stream_.IsMirrored()), frame.time});
            givenAtOnce_ = frame.time.ticks;
        }
    }
    // With B frames a frame that gives no picture is the rule, not a sign of damage.
    needsKeyFrame_ = ready_.size() == before && !decoder_->ReordersPictures();
    lastWasKey_ = frame.IsKey();
    return !needsKeyFrame_;
}

std::optional<CVideoDecoderMpeg4::Timed> CVideoDecoderMpeg4::TakePicture() {
    if (ready_.empty())
        return std::nullopt;
    Timed first = std::move(ready_.front());
    ready_.pop_front();
    return first;
}

void CVideoDecoderMpeg4::TakeDecoded() {
    while (auto decoded = decoder_->Receive()) {
        if (std::exchange(givenAtOnce_, std::nullopt) == decoded->stamp)
            continue;
        ready_.push_back(
            {decoded->picture.Turned(stream_.IsFlipped(), stream_.IsMirrored()), FileTime{decoded->stamp}});
    }
}

void CVideoDecoderMpeg4::Drain() {
    if (decoder_) {
        decoder_->Drain();
        TakeDecoded();
    }
    needsKeyFrame_ = true;
    givenAtOnce_.reset();
}

void CVideoDecoderMpeg4::Flush() {
    if (decoder_)
        decoder_->Flush();
    ready_.clear();
    needsKeyFrame_ = true;
    givenAtOnce_.reset();
}

}  // namespace kelvo
