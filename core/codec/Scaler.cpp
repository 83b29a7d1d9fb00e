#include "core/codec/Scaler.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <array>
#include <utility>

namespace kelvo {
namespace {

using PlanePointers = std::array<const uint8_t*, 4>;

PlanePointers PlanesFrom(const AVFrame& frame, QPoint origin) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    std::array<int, 4> pixelBytes{};
    av_image_fill_max_pixsteps(pixelBytes.data(), nullptr, descriptor);

    PlanePointers planes{};
    for (size_t i = 0; i < planes.size() && frame.data[i]; ++i) {
        const bool chroma = i == 1 || i == 2;
        const ptrdiff_t x = origin.x() >> (chroma ? descriptor->log2_chroma_w : 0);
        const ptrdiff_t y = origin.y() >> (chroma ? descriptor->log2_chroma_h : 0);
        planes[i] = frame.data[i] + y * frame.linesize[i] + x * pixelBytes[i];
    }
    return planes;
}

}  // namespace

Picture Scaler::Scale(const Picture& source, QSize size, PixelFormat format) {
    return Scale(source, QRect(QPoint(), source.Size()), size, format);
}

Picture Scaler::Scale(const Picture& source, QRect part, QSize size, PixelFormat format) {
    part &= QRect(QPoint(), source.Size());
    if (part.isEmpty() || !Picture::IsValidSize(size))
        return {};

    Picture result = pictures_.Make(size, format);
    const AVFrame& from = source.Native();
    const AVFrame& to = result.Native();
    if (!Prepare(LayoutOf(from, part.size()), LayoutOf(to, size)))
        return {};
    const PlanePointers planes = PlanesFrom(from, part.topLeft());
    if (sws_scale(context_.get(), planes.data(), from.linesize, 0, part.height(), to.data, to.linesize) < 0)
        return {};
    return result;
}

Scaler::Layout Scaler::LayoutOf(const AVFrame& frame, QSize size) {
    return {size, frame.format, frame.color_range == AVCOL_RANGE_JPEG};
}

bool Scaler::Prepare(const Layout& from, const Layout& to) {
    if (context_ && from == from_ && to == to_)
        return true;
    from_ = from;
    to_ = to;
    context_.reset(sws_alloc_context());
    if (!context_)
        return false;

    const std::pair<const char*, int> options[] = {
        {"srcw", from.size.width()},   {"srch", from.size.height()}, {"src_format", from.format},
        {"dstw", to.size.width()},     {"dsth", to.size.height()},   {"dst_format", to.format},
        {"src_range", from.fullRange}, {"dst_range", to.fullRange},  {"sws_flags", SWS_AREA},
    };
    for (const auto& [name, value] : options)
        av_opt_set_int(context_.get(), name, value, 0);
    if (sws_init_context(context_.get(), nullptr, nullptr) < 0)
        context_.reset();
    return context_ != nullptr;
}

}  // namespace kelvo
