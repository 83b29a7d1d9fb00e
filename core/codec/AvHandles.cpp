#include "core/codec/AvHandles.h"

#include <algorithm>
#include <new>

namespace kelvo {
namespace {

template <typename T>
AvPtr<T> Own(T* allocated) {
    if (!allocated)
        throw std::bad_alloc();
    return AvPtr<T>(allocated);
}

}  // namespace

AvPtr<AVFrame> MakeAvFrame() {
    return Own(av_frame_alloc());
}

AvPtr<AVPacket> MakeAvPacket() {
    return Own(av_packet_alloc());
}

AvPtr<AVPacket> MakeAvPacket(Bytes bytes) {
    auto packet = MakeAvPacket();
    if (av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0)
        throw std::bad_alloc();
    std::copy_n(bytes.data(), bytes.size(), packet->data);
    return packet;
}

AvPtr<AVCodecContext> MakeCodecContext(const AVCodec* codec) {
    if (!codec)
        return nullptr;
    auto context = Own(avcodec_alloc_context3(codec));
    context->log_level_offset = AV_LOG_TRACE;
    return context;
}

}  // namespace kelvo
