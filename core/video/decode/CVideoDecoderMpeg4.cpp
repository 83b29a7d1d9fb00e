#include "core/video/decode/CVideoDecoderMpeg4.h"

namespace kelvo {

void CVideoDecoderMpeg4::Open(const StreamInfo& stream) {
    if (stream.codec != stream_.codec || stream.PictureSize() != stream_.PictureSize()) {
        decoder_.reset();
        needsKeyFrame_ = true;
    }
    stream_ = stream;
}

Picture CVideoDecoderMpeg4::Decode(const tagFrame& frame) {
    if (!frame.IsVideo() || (needsKeyFrame_ && !frame.IsKey()))
        return {};
    if (!decoder_)
        decoder_.emplace(stream_.codec);
    const Picture picture = decoder_->Decode(frame.Data());
    needsKeyFrame_ = !picture && !decoder_->ReordersPictures();
    return picture ? picture.Turned(stream_.IsFlipped(), stream_.IsMirrored()) : picture;
}

void CVideoDecoderMpeg4::Flush() {
    if (decoder_)
        decoder_->Flush();
    needsKeyFrame_ = true;
}

}  // namespace kelvo
