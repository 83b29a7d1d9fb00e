#pragma once

// Owning handles for FFmpeg's objects, and the C headers that declare them.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

#include "core/foundation/Bytes.h"

namespace kelvo {

struct AvDeleter {
    void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwrContext* context) const { swr_free(&context); }
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

template <typename T>
using AvPtr = std::unique_ptr<T, AvDeleter>;

// These throw std::bad_alloc instead of returning null.
AvPtr<AVFrame> MakeAvFrame();
AvPtr<AVPacket> MakeAvPacket();
// A packet with its own copy of `bytes`, padded as the decoders require.
AvPtr<AVPacket> MakeAvPacket(Bytes bytes);

// A context that is ready for its parameters, or null when `codec` is null. It keeps quiet:
// damaged camera streams are everyday input.
AvPtr<AVCodecContext> MakeCodecContext(const AVCodec* codec);

}  // namespace kelvo
