#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <span>

struct AVBufferPool;
struct AVFrame;

namespace kelvo {

enum class PixelFormat {
    Yuv420,      // planes Y, U, V in video range: what MPEG-4 and H.264 encode
    Yuv420Full,  // the same in full range: what MJPEG encodes
    Rgb24,       // one plane: red, green, blue
    Rgb32,       // one plane, as QImage::Format_RGB32
};

// One plane of a picture: `height` rows of `width` bytes that start `stride` bytes apart.
struct Plane {
    uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;

    std::span<uint8_t> Row(int y) const {
        return {data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(width)};
    }
};

// An uncompressed picture. Copies share the pixels, so write only to a picture that you made:
// a decoder goes on predicting from the pictures it hands out.
class Picture {
public:
    static constexpr int kMaxSide = 8192;
    static bool IsValidSize(QSize size);

    Picture() = default;
    // The pixels are not initialised. `size` must be valid.
    Picture(QSize size, PixelFormat format);
    explicit Picture(std::shared_ptr<AVFrame> frame);

    explicit operator bool() const { return frame_ != nullptr; }
    QSize Size() const;
    bool Is(PixelFormat format) const;

    // Plane 0 of a decoded picture is its luma, one byte a pixel.
    Plane PlaneAt(int index) const;
    int PlaneCount() const;

    // An Rgb32 picture as an image over the same pixels, which it keeps alive.
    QImage AsImage() const;
    // A planar picture turned upside down, left to right, or both; itself when neither is asked.
    Picture Turned(bool flip, bool mirror) const;

    const AVFrame& Native() const { return *frame_; }

private:
    std::shared_ptr<AVFrame> frame_;
};

// Makes pictures like Picture's constructor, but from the memory of earlier ones that have gone: fresh
// pages cost more than filling them. The pictures may outlive the pool. Not thread-safe.
class PicturePool {
public:
    Picture Make(QSize size, PixelFormat format);

private:
    std::shared_ptr<AVBufferPool> buffers_;
    size_t bufferSize_ = 0;
};

}  // namespace kelvo
