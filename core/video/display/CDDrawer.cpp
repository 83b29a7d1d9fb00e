#include "core/video/display/CDDrawer.h"

#include <QTransform>

#include "core/video/display/Masks.h"

namespace kelvo {
namespace {

// Changes every pixel of the scaled `image` that shows some of `areas`, which are in picture pixels.
void Recolour(QImage& image, QRect source, const std::vector<QRect>& areas, QRgb (*change)(QRgb)) {
    if (image.isNull())
        return;
    QTransform toImage;
    toImage.scale(double(image.width()) / source.width(), double(image.height()) / source.height());
    toImage.translate(-source.x(), -source.y());
    for (const QRect& area : areas) {
        const QRect covered = toImage.mapRect(QRectF(area)).toAlignedRect() & image.rect();
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
            QRgb* first = reinterpret_cast<QRgb*>(image.scanLine(y)) + covered.left();
            std::transform(first, first + covered.width(), first, change);
        }
    }
}

QRgb Black(QRgb) {
    return qRgb(0, 0, 0);
}

QRgb TintedBlue(QRgb pixel) {
    constexpr int kDimmed = 0xBF;
    return qRgb(qRed(pixel) & kDimmed, qGreen(pixel) & kDimmed, 0xFF);
}

// Of a picture whose format a first step of two can keep, so that it changes neither the layout of
// the colours nor their range.
std::optional<PixelFormat> PlanarFormatOf(const Picture& picture) {
    for (const PixelFormat format : {PixelFormat::Yuv420, PixelFormat::Yuv420Full}) {
        if (picture && picture.Is(format))
            return format;
    }
    return std::nullopt;
}

bool HasSamePixels(const Placement& a, const Placement& b) {
    return a.source == b.source && a.destination.size() == b.destination.size();
}

}  // namespace

bool CDDrawer::AddTarget(DisplayTarget& target, const View& view) {
    const std::scoped_lock lock(mutex_);
    const auto [entry, added] = targets_.try_emplace(&target, view);
    return added || std::exchange(entry->second, view) != view;
}

void CDDrawer::RemoveTarget(DisplayTarget& target) {
    const std::scoped_lock lock(mutex_);
    targets_.erase(&target);
}

bool CDDrawer::HasTargets() const {
    const std::scoped_lock lock(mutex_);
    return !targets_.empty();
}

void CDDrawer::Render(const DecodedPicture& decoded, const Retouch& retouch) {
    Deliver(Prepare(decoded, retouch));
}

std::vector<CDDrawer::Delivery> CDDrawer::Prepare(const DecodedPicture& decoded, const Retouch& retouch) {
    const Targets targets = CurrentTargets();
    if (targets.empty())
        return {};
    const Picture picture = Enhanced(decoded.picture, retouch.enhancement);

    std::vector<ShownPicture> made;
    std::vector<Delivery> deliveries;
    for (const auto& [target, view] : targets) {
        const Placement placement = Place(view, picture.Size(), decoded.borderCrop);
        auto same = std::ranges::find_if(
            made, [&](const auto& one) { return HasSamePixels(one.placement, placement); });
        if (same == made.end()) {
            QImage image = Scaled(picture, placement, made.size());
            if (retouch.showChangedBlocks)
                Recolour(image, placement.source, decoded.changedBlocks, TintedBlue);
            else
                Recolour(image, placement.source, MaskRects(retouch.masks, picture.Size()), Black);
            same = made.insert(made.end(), {std::move(image), placement});
        }
        deliveries.push_back({target, {same->image, placement, decoded.time}});
    }
    return deliveries;
}

void CDDrawer::Deliver(std::vector<Delivery> deliveries) {
    const std::scoped_lock lock(mutex_);
    for (auto& [target, picture] : deliveries) {
        if (targets_.contains(target))
            target->Present(std::move(picture));
    }
}

CDDrawer::Targets CDDrawer::CurrentTargets() const {
    const std::scoped_lock lock(mutex_);
    return targets_;
}

Picture CDDrawer::Enhanced(const Picture& picture, const Enhancement& enhancement) {
    if (enhancement == Enhancement{})
        return picture;
    Picture rgb = enhancementScaler_.Scale(picture, picture.Size(), PixelFormat::Rgb24);
    if (rgb)
        EnhancePicture(rgb, enhancement);
    return rgb;
}

QImage CDDrawer::Scaled(const Picture& picture, const Placement& placement, size_t scalerIndex) {
    scalers_.resize(std::max(scalers_.size(), scalerIndex + 1));
    TwoStepScaler& scaler = scalers_[scalerIndex];
    const QSize size = placement.destination.size();
    const auto planar = PlanarFormatOf(picture);
    Picture scaled;
    if (planar && placement.source.size() != size) {
        const Picture resized = scaler.toSize.Scale(picture, placement.source, size, *planar);
        scaled = resized ? scaler.toRgb.Scale(resized, size, PixelFormat::Rgb32) : Picture();
    } else {
        scaled = scaler.toSize.Scale(picture, placement.source, size, PixelFormat::Rgb32);
    }
    return scaled ? scaled.AsImage() : QImage();
}

}  // namespace kelvo
