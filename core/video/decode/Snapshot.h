#pragma once

#include <QImage>
#include <span>

#include "core/codec/Picture.h"
#include "core/foundation/StreamInfo.h"
#include "core/platform/Status.h"

namespace kelvo {

// The picture at its own size; a null image for a null picture.
QImage ToBitmap(const Picture& picture);

// The upright picture that `frames`, which begin with a key frame, show last. A null image when that
// picture cannot be had.
QImage DecodeGopToBitmap(std::span<const FramePtr> frames, const StreamInfo& stream);

struct SnapshotCaptions {
    QString left;
    QString right;
};

// Writes the captions into the upper corners and saves the result. `quality` is 0 to 100.
Status SaveCaptionedJpeg(QImage image, const QString& path, const SnapshotCaptions& captions, int quality);

}  // namespace kelvo
