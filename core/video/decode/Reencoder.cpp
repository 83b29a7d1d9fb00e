#include "core/video/decode/Reencoder.h"

#include <QPainter>

#include "core/foundation/Formats.h"
#include "core/video/display/Masks.h"

namespace kelvo {
namespace {

constexpr int kMidLevel = 128;

void Fill(const Plane& plane, QRect area, uint8_t value) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::ranges::fill(plane.Row(y).subspan(area.left(), area.width()), value);
}

void BlankMaskRegions(Picture& picture, const PrivacyMasks& masks) {
    constexpr uint8_t kBlackLuma = 16;
    for (const QRect& mask : MaskRects(masks, picture.Size())) {
        const QRect chroma(QPoint(mask.left() / 2, mask.top() / 2),
                           QPoint(mask.right() / 2, mask.bottom() / 2));
        Fill(picture.PlaneAt(0), mask, kBlackLuma);
        Fill(picture.PlaneAt(1), chroma, kMidLevel);
        Fill(picture.PlaneAt(2), chroma, kMidLevel);
    }
}

// White text on black, for the top of a picture of `size`.
QImage Stencil(const QString& text, QSize size) {
    constexpr int kMargin = 5;
    constexpr int kMinTextHeight = 10;
    constexpr int kTextHeightsPerWidth = 26;

    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(size.width() / kTextHeightsPerWidth, kMinTextHeight));
    QImage stencil(size.width(), std::min(size.height(), kMargin + QFontMetrics(font).height()),
                   QImage::Format_Grayscale8);
    stencil.fill(Qt::black);
    QPainter painter(&stencil);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(stencil.rect().translated(kMargin, kMargin), Qt::AlignLeft, text);
    return stencil;
}

// The opposite of a sample, except near mid-grey, whose opposite would not stand out.
uint8_t Contrasting(uint8_t luma) {
    constexpr int kGreyZone = 20;
    constexpr int kGreyLift = 40;
    return uint8_t(std::abs(luma - kMidLevel) > kGreyZone ? 255 - luma : luma + kGreyLift);
}

void Stamp(Picture& picture, const QString& text) {
    const QImage stencil = Stencil(text, picture.Size());
    const Plane luma = picture.PlaneAt(0);
    for (int y = 0; y < stencil.height(); ++y) {
        const uchar* ink = stencil.constScanLine(y);
        for (uint8_t& sample : luma.Row(y)) {
            if (*ink++ >= kMidLevel)
                sample = Contrasting(sample);
        }
    }
}

}  // namespace

std::optional<EncodedPicture> Reencoder::Next() {
    while (const auto decoded = decoder_.TakePicture()) {
        if (auto encoded = ReencodeWithOSD(*decoded))
            return encoded;
    }
    return std::nullopt;
}

std::optional<EncodedPicture> Reencoder::ReencodeWithOSD(const CVideoDecoderMpeg4::Timed& decoded) {
    if (!encoder_ || !encoder_->IsOpen()) {
        size_ = decoded.picture.Size();
        encoder_.emplace(VideoEncoderSettings{.codec = VideoCodec::Mpeg4, .size = size_});
    }

    Picture picture = scaler_.Scale(decoded.picture, size_, PixelFormat::Yuv420);
    if (!picture)
        return std::nullopt;
    BlankMaskRegions(picture, options_.masks);
    if (options_.stampTime)
        Stamp(picture, FormatDateTimeBySetting(decoded.time, options_.dateFormat, TimeDetail::Milliseconds));
    return encoder_->Encode(picture);
}

}  // namespace kelvo
