#pragma once

#include <QRect>

#include "core/codec/AvHandles.h"
#include "core/codec/Picture.h"

namespace kelvo {

// Changes the size and pixel format of pictures. Setting up costs more than a picture, so keep one
// scaler for each recurring conversion. Not thread-safe.
class Scaler {
public:
    // Always a new picture, which the caller may write to. Null when there is nothing to scale or
    // `size` is not a valid picture size.
    Picture Scale(const Picture& source, QSize size, PixelFormat format);
    // The same for the part of `source` that lies inside `part`.
    Picture Scale(const Picture& source, QRect part, QSize size, PixelFormat format);

private:
    struct Layout {
        QSize size;
        int format = AV_PIX_FMT_NONE;
        bool fullRange = false;
        bool operator==(const Layout&) const = default;
    };

    static Layout LayoutOf(const AVFrame& frame, QSize size);
    bool Prepare(const Layout& from, const Layout& to);

    AvPtr<SwsContext> context_;
    PicturePool pictures_;
    Layout from_;
    Layout to_;
};

}  // namespace kelvo
