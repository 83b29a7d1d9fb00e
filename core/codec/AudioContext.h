#pragma once

#include "core/codec/AvHandles.h"
#include "core/foundation/StreamInfo.h"

namespace kelvo {

// A context for the codec of `format`, filled in but not yet opened; `find` looks up the decoder
// or the encoder. Null for an unknown audio type or an impossible sample rate.
AvPtr<AVCodecContext> MakeAudioContext(const AudioFormat& format, const AVCodec* (*find)(AVCodecID));

}  // namespace kelvo
