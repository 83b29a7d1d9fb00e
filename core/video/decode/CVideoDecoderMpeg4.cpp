#include "core/video/decode/CVideoDecoderMpeg4.h"

namespace kelvo {

// A new orientation or frame rate alone opens nothing. A repeat is compared with the orientation last
// described, so that turning back applies at once, but with the frame rate with which the stream started.
void CVideoDecoderMpeg4::Open(const StreamInfo& stream) {
    const auto described = [](const StreamInfo& info) {
        return std::tie(info.sourceKind, info.codec, info.width, info.height, info.frameRate);
    };
    if (described(stream) == described(opened_))
        Flush();
    else if (stream.codec != opened_.codec || stream.PictureSize() != opened_.PictureSize())
        Reopen(stream);
    else
        std::tie(opened_.sourceKind, opened_.width, opened_.height) =
            std::tie(stream.sourceKind, stream.width, stream.height);
    stream_ = stream;
}

void CVideoDecoderMpeg4::Reopen(const StreamInfo& stream) {
    decoder_.reset();
    needsKeyFrame_ = true;
    opened_ = stream;
}

Picture CVideoDecoderMpeg4::Decode(const tagFrame& frame) {
    if (!frame.IsVideo() || (needsKeyFrame_ && !frame.IsKey()))
        return {};
    if (!decoder_)
        decoder_.emplace(stream_.codec);
    const Picture decoded = decoder_->Decode(frame.Data());
    picture_ = decoder_->ReordersPictures() ? WithoutGaps(frame, decoded) : decoded;
    needsKeyFrame_ = !picture_;
    lastWasKey_ = frame.IsKey();
    return picture_ ? picture_.Turned(stream_.IsFlipped(), stream_.IsMirrored()) : picture_;
}

// The pictures of a stream that reorders come some frames late. A key frame that stands alone cannot
// wait for those, and while they are under way the last picture stands in.
Picture CVideoDecoderMpeg4::WithoutGaps(const tagFrame& frame, const Picture& decoded) {
    if (frame.IsKey() && (needsKeyFrame_ || lastWasKey_))
        return decoder_->DecodeAtOnce(frame.Data());
    return decoded ? decoded : picture_;
}

void CVideoDecoderMpeg4::Flush() {
    if (decoder_)
        decoder_->Flush();
    needsKeyFrame_ = true;
}

}  // namespace kelvo
