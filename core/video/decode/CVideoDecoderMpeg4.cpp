#include "core/video/decode/CVideoDecoderMpeg4.h"

namespace kelvo {
namespace {

// Recordings made before pictures kept their own times stamped each B frame a millisecond after the
// frame before it in decoding order: up to this many B frames in a row are told by that.
constexpr Ticks kLongestOldBRun = 16ms;
// Frames that never gave a picture are forgotten after this.
constexpr Ticks kLongestDelay = 10s;

}  // namespace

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
    underWay_.insert(frame.time.ticks);
    decoder_->Send(frame.Data(), frame.time.ticks);
    TakeDecoded();
    // A key frame that stands alone cannot wait for the frames that would bring its picture out.
    const bool alone = frame.IsKey() && (needsKeyFrame_ || lastWasKey_);
    if (alone && ready_.size() == before && decoder_->ReordersPictures()) {
        if (const Picture picture = decoder_->DecodeAtOnce(frame.Data(), frame.time.ticks)) {
            ready_.push_back(
                {picture.Turned(stream_.IsFlipped(), stream_.IsMirrored()), frame.time, frame.time});
            lastInOrder_ = frame.time;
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
        if (std::exchange(givenAtOnce_, std::nullopt) == decoded->stamp) {
            if (const auto own = underWay_.find(decoded->stamp); own != underWay_.end())
                underWay_.erase(own);
            continue;
        }
        ready_.push_back({decoded->picture.Turned(stream_.IsFlipped(), stream_.IsMirrored()),
                          ShownAt(decoded->stamp), FileTime{decoded->stamp}});
    }
}

// A picture that comes out before a frame stamped earlier has the stamp of its place in decoding order,
// as B frames in older recordings have: it is shown as many frame spacings after the last picture that
// came in order as it was stamped milliseconds after the frame that it is shown before.
FileTime CVideoDecoderMpeg4::ShownAt(int64_t stamp) {
    if (const auto own = underWay_.find(stamp); own != underWay_.end())
        underWay_.erase(own);
    underWay_.erase(underWay_.begin(), underWay_.lower_bound((FileTime{stamp} - kLongestDelay).ticks));
    const FileTime time{stamp};
    const auto shownBefore = underWay_.empty() ? std::nullopt : std::optional(FileTime{*underWay_.begin()});
    const bool isOldB = shownBefore && lastInOrder_ && *shownBefore < time &&
                        time - *shownBefore <= kLongestOldBRun && stream_.frameRate > 0 &&
                        decoder_->ReordersPictures();
    if (!isOldB) {
        lastInOrder_ = time;
        return time;
    }
    const auto spacing =
        std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(1 / stream_.frameRate));
    const auto place = (time - *shownBefore) / Ticks(1ms);
    return std::min(*lastInOrder_ + spacing * place, *shownBefore - Ticks(1ms));
}

void CVideoDecoderMpeg4::Drain() {
    if (decoder_) {
        decoder_->Drain();
        TakeDecoded();
    }
    underWay_.clear();
    needsKeyFrame_ = true;
    givenAtOnce_.reset();
}

void CVideoDecoderMpeg4::Flush() {
    if (decoder_)
        decoder_->Flush();
    ready_.clear();
    underWay_.clear();
    lastInOrder_.reset();
    needsKeyFrame_ = true;
    givenAtOnce_.reset();
}

}  // namespace kelvo
