#include "core/video/camera/CameraChoices.h"

#include <set>

#include "core/optolink/PtzProtocols.h"

namespace kelvo {
namespace {

using optolink::Quality;

constexpr char kNoSize[] = "----------";

constexpr std::pair<VideoCodec, const char*> kFormatNames[] = {
    {VideoCodec::Mpeg4, "MPEG4"}, {VideoCodec::MotionJpeg, "MJPEG"}, {VideoCodec::H264, "H.264"}};

constexpr std::pair<Quality, const char*> kQualityNames[] = {{Quality::Low, "Low"},
                                                             {Quality::Medium, "Medium"},
                                                             {Quality::Standard, "Standard"},
                                                             {Quality::High, "High"},
                                                             {Quality::Best, "Best"}};

template <class Value, size_t N>
ChoiceList<Value> Named(const std::vector<Value>& offered, const std::pair<Value, const char*> (&names)[N]) {
    if (offered.empty())
        return ChoiceList<Value>(kNoChoice);
    ChoiceList<Value> list;
    for (const auto& [value, name] : names) {
        if (std::ranges::count(offered, value) > 0)
            list.Add(value, name);
    }
    return list;
}

ChoiceList<QSize> ByWidthAndHeight(const std::vector<QSize>& offered) {
    if (offered.empty())
        return ChoiceList<QSize>(kNoSize);
    std::set<std::pair<int, int>> sorted;
    for (const QSize size : offered)
        sorted.emplace(size.width(), size.height());
    ChoiceList<QSize> list;
    for (const auto& [width, height] : sorted)
        list.Add({width, height}, QString("%1x%2").arg(width).arg(height));
    return list;
}

}  // namespace

VideoChoices VideoChoices::Of(const optolink::VideoState& state) {
    VideoChoices choices{.sizes = ByWidthAndHeight(state.sizes),
                         .qualities = Named(state.qualities, kQualityNames)};
    if (state.current.format)
        choices.formats = Named(state.formats, kFormatNames);
    for (const int rate : std::set(state.frameRates.begin(), state.frameRates.end()))
        choices.frameRates.append(QString("%1 fps").arg(rate));
    return choices;
}

void VideoChoices::Fill(sys_camera_set& settings, const optolink::VideoSettings& video) const {
    settings.Resolution = sizes.PositionOf(video.size);
    settings.VideoFormat = formats.PositionOf(video.format);
    settings.CompressionR = qualities.PositionOf(video.quality);
    settings.FrameRate = video.frameRate.value_or(0);
}

optolink::VideoSettings VideoChoices::Chosen(const sys_camera_set& settings) const {
    return {.size = sizes.At(settings.Resolution),
            .format = formats.At(settings.VideoFormat),
            .quality = qualities.At(settings.CompressionR),
            .frameRate = settings.FrameRate > 0 ? std::optional(settings.FrameRate) : std::nullopt};
}

ProtocolChoices ProtocolChoicesOf(uint32_t bits) {
    ProtocolChoices list;
    for (const PtzProtocol& protocol : PtzProtocols()) {
        if (const uint32_t bit = PtzProtocolBit(protocol.name); bit == 0 || (bits & bit))
            list.Add(bit, protocol.name);
    }
    return list;
}

}  // namespace kelvo
