#include "core/codec/Picture.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <new>
#include <utility>

#include "core/codec/AvHandles.h"

namespace kelvo {
namespace {

AVPixelFormat NativeFormat(PixelFormat format) {
    return format == PixelFormat::Rgb32   ? AV_PIX_FMT_RGB32
           : format == PixelFormat::Rgb24 ? AV_PIX_FMT_RGB24
                                          : AV_PIX_FMT_YUV420P;
}

AVColorRange NativeRange(PixelFormat format) {
    return format == PixelFormat::Yuv420 ? AVCOL_RANGE_MPEG : AVCOL_RANGE_JPEG;
}

AVPixelFormat FormatOf(const AVFrame& frame) {
    return static_cast<AVPixelFormat>(frame.format);
}

AvPtr<AVFrame> WithoutPixels(QSize size, AVPixelFormat format, AVColorRange range) {
    auto frame = MakeAvFrame();
    frame->width = size.width();
    frame->height = size.height();
    frame->format = format;
    frame->color_range = range;
    return frame;
}

std::shared_ptr<AVFrame> Allocate(QSize size, AVPixelFormat format, AVColorRange range) {
    auto frame = WithoutPixels(size, format, range);
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    return frame;
}

}  // namespace

bool Picture::IsValidSize(QSize size) {
    return !size.isEmpty() && size.width() <= kMaxSide && size.height() <= kMaxSide;
}

Picture::Picture(QSize size, PixelFormat format)
    : frame_(Allocate(size, NativeFormat(format), NativeRange(format))) {}

Picture::Picture(std::shared_ptr<AVFrame> frame) : frame_(std::move(frame)) {}

QSize Picture::Size() const {
    return frame_ ? QSize(frame_->width, frame_->height) : QSize(0, 0);
}

bool Picture::Is(PixelFormat format) const {
    const bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG;
    return frame_->format == NativeFormat(format) && fullRange == (NativeRange(format) == AVCOL_RANGE_JPEG);
}

Plane Picture::PlaneAt(int index) const {
    const AVPixelFormat format = FormatOf(*frame_);
    const int rowShift = index == 0 ? 0 : av_pix_fmt_desc_get(format)->log2_chroma_h;
    return {frame_->data[index], frame_->linesize[index], av_image_get_linesize(format, frame_->width, index),
            AV_CEIL_RSHIFT(frame_->height, rowShift)};
}

int Picture::PlaneCount() const {
    return av_pix_fmt_count_planes(FormatOf(*frame_));
}

QImage Picture::AsImage() const {
    const auto release = [](void* owner) { delete static_cast<Picture*>(owner); };
    return {frame_->data[0],      frame_->width, frame_->height,    frame_->linesize[0],
            QImage::Format_RGB32, release,       new Picture(*this)};
}

Picture Picture::Turned(bool flip, bool mirror) const {
    if (!flip && !mirror)
        return *this;
    Picture turned(Allocate(Size(), FormatOf(*frame_), frame_->color_range));
    for (int index = 0; index < PlaneCount(); ++index) {
        const Plane from = PlaneAt(index);
        const Plane to = turned.PlaneAt(index);
        for (int y = 0; y < to.height; ++y) {
            const auto row = from.Row(flip ? to.height - 1 - y : y);
            if (mirror)
                std::ranges::reverse_copy(row, to.Row(y).begin());
            else
                std::copy_n(row.data(), row.size(), to.Row(y).data());
        }
    }
    return turned;
}

Picture PicturePool::Make(QSize size, PixelFormat format) {
    // Vector code works in whole registers, and so reaches past the end of a row and of the picture.
    constexpr int kAlignment = 64;
    const int width = FFALIGN(size.width(), kAlignment);
    const size_t bufferSize =
        av_image_get_buffer_size(NativeFormat(format), width, size.height(), kAlignment) + kAlignment;
    if (std::exchange(bufferSize_, bufferSize) != bufferSize || !buffers_)
        buffers_ = AvPtr<AVBufferPool>(av_buffer_pool_init(bufferSize, nullptr));

    auto frame = WithoutPixels(size, NativeFormat(format), NativeRange(format));
    frame->buf[0] = buffers_ ? av_buffer_pool_get(buffers_.get()) : nullptr;
    if (!frame->buf[0])
        throw std::bad_alloc();
    av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, NativeFormat(format), width,
                         size.height(), kAlignment);
    return Picture(std::move(frame));
}

}  // namespace kelvo
