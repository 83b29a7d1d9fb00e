#include "core/video/decode/Snapshot.h"

#include <QBuffer>
#include <QPainter>

#include "core/foundation/Translator.h"
#include "core/platform/Files.h"
#include "core/video/decode/CVideoDecoderMpeg4.h"

namespace kelvo {
namespace {

void DrawCaptions(QImage& image, const SnapshotCaptions& captions) {
    constexpr int kMargin = 5;
    constexpr int kLinesPerPicture = 20;

    QFont font;
    font.setPixelSize(std::max(image.height() / kLinesPerPicture, 1));
    const QFontMetrics metrics(font);
    const QRect area = image.rect().adjusted(kMargin, kMargin, -kMargin, 0);
    const int leftRoom = area.width() - metrics.horizontalAdvance(captions.right + ' ');
    const QString left = metrics.elidedText(captions.left, Qt::ElideRight, leftRoom);

    // The left caption's shadow falls to the lower right, the right caption's to the upper left.
    QPainter painter(&image);
    painter.setFont(font);
    for (const auto& [colour, offset] : {std::pair(Qt::black, 1), std::pair(Qt::white, 0)}) {
        painter.setPen(colour);
        painter.drawText(area.translated(offset, offset), Qt::AlignLeft, left);
        painter.drawText(area.translated(1 - offset, 1 - offset), Qt::AlignRight, captions.right);
    }
}

}  // namespace

QImage ToBitmap(const Picture& picture) {
    const Picture rgb = Scaler().Scale(picture, picture.Size(), PixelFormat::Rgb32);
    return rgb ? rgb.AsImage() : QImage();
}

QImage DecodeGopToBitmap(std::span<const FramePtr> frames, const StreamInfo& stream) {
    CVideoDecoderMpeg4 decoder;
    decoder.Open(stream);
    for (const FramePtr& frame : frames)
        decoder.Push(*frame);
    decoder.Drain();
    // With B frames the last frame is not the last picture.
    std::optional<CVideoDecoderMpeg4::Timed> last;
    while (auto picture = decoder.TakePicture()) {
        if (!last || picture->time >= last->time)
            last = std::move(picture);
    }
    return last ? ToBitmap(last->picture) : QImage();
}

Status SaveCaptionedJpeg(QImage image, const QString& path, const SnapshotCaptions& captions, int quality) {
    if (image.isNull())
        return Status::Failure(Translate("There is no picture to save."));
    DrawCaptions(image, captions);
    QBuffer jpeg;
    if (!image.save(&jpeg, "JPEG", quality))
        return Status::Failure(Translate("The picture could not be converted to JPEG."));
    return WriteFileAtomically(path, jpeg.data());
}

}  // namespace kelvo
