#include "core/optolink/onvif/Picture.h"

#include <cmath>

namespace kelvo::optolink::onvif {
namespace {

constexpr int kQualitySteps = int(Quality::Best);
constexpr int kHighestFrameRate = 120;

const QMap<VideoCodec, QString> kEncodings = {
    {VideoCodec::MotionJpeg, "JPEG"}, {VideoCodec::Mpeg4, "MPEG4"}, {VideoCodec::H264, "H264"}};

struct Encoder {
    Element configuration;
    Element options;

    static std::optional<Encoder> Read(SoapClient& client, const Device& device) {
        const Element token(trt("ConfigurationToken"), device.encoder);
        const Element askOptions(trt("GetVideoEncoderConfigurationOptions"),
                                 {token, Element(trt("ProfileToken"), device.profile)});
        Encoder encoder{client.Call(
            device.media, Element(trt("GetVideoEncoderConfiguration"), {token}))[trt("Configuration")]};
        if (!encoder.configuration ||
            !(encoder.options = client.Call(device.media, askOptions)[trt("Options")]))
            return std::nullopt;
        return encoder;
    }

    double QualityValue(int step) const {
        const Element& range = options[tt("QualityRange")];
        return range[tt("Min")].Number() +
               double(range[tt("Max")].Number() - range[tt("Min")].Number()) * step / kQualitySteps;
    }

    VideoSettings Current() const {
        const Element& size = configuration[tt("Resolution")];
        VideoSettings current{.size = QSize(size[tt("Width")].Number(), size[tt("Height")].Number())};
        if (const QList<VideoCodec> codecs = kEncodings.keys(configuration[tt("Encoding")].text);
            !codecs.isEmpty())
            current.format = codecs.first();
        if (const double span = QualityValue(1) - QualityValue(0); span > 0) {
            const double step = (configuration[tt("Quality")].Number() - QualityValue(0)) / span;
            current.quality = Quality(std::lround(std::clamp<double>(step, 0, kQualitySteps)));
        }
        if (const Element& rate = configuration[tt("RateControl")][tt("FrameRateLimit")])
            current.frameRate = rate.Number();
        return current;
    }
};

// Each predicted format has a section of its own, which the schema puts behind the rate control.
void SetEncoding(Element& configuration, VideoCodec codec, const Element& options) {
    const Name section = tt(kEncodings[codec]);
    configuration.Edit(tt("Encoding")).text = section.local;
    if (codec == VideoCodec::MotionJpeg || configuration[section])
        return;
    const QString stem = codec == VideoCodec::H264 ? "H264" : "Mpeg4";
    const Element added(
        section, {Element(tt("GovLength"), "30"),
                  Element(tt(stem + "Profile"), options[section][tt(stem + "ProfilesSupported")].text)});
    const auto follows = [](const Element& child) {
        return child.name == tt("H264") || child.name == tt("Multicast");
    };
    configuration.children.insert(std::ranges::find_if(configuration.children, follows), added);
}

}  // namespace

std::optional<VideoState> ReadEncoder(SoapClient& client, const Device& device) {
    const std::optional<Encoder> encoder = Encoder::Read(client, device);
    if (!encoder)
        return std::nullopt;
    VideoState state{.current = encoder->Current()};
    for (const auto& [codec, name] : kEncodings.asKeyValueRange()) {
        if (encoder->options[tt(name)])
            state.formats.push_back(codec);
    }
    const Element& choices = encoder->options[tt(encoder->configuration[tt("Encoding")].text)];
    for (const Element& size : choices.All(tt("ResolutionsAvailable")))
        state.sizes.emplace_back(size[tt("Width")].Number(), size[tt("Height")].Number());
    const Element& rates = choices[tt("FrameRateRange")];
    for (int rate = std::max(rates[tt("Min")].Number(), 1);
         rate <= std::min(rates[tt("Max")].Number(), kHighestFrameRate); ++rate)
        state.frameRates.push_back(rate);
    for (int step = 0; state.current.quality && step <= kQualitySteps; ++step)
        state.qualities.push_back(Quality(step));
    return state;
}

// A write restarts the stream of most cameras, so none is sent that changes nothing.
bool WriteEncoder(SoapClient& client, const Device& device, const VideoSettings& wanted) {
    const std::optional<Encoder> encoder = Encoder::Read(client, device);
    if (!encoder)
        return false;
    const VideoSettings current = encoder->Current();
    Element configuration = encoder->configuration;
    bool changed = false;
    const auto changes = [&](const auto& wantedValue, const auto& currentValue) {
        const bool differs = wantedValue && wantedValue != currentValue;
        changed = changed || differs;
        return differs;
    };
    if (changes(wanted.format, current.format))
        SetEncoding(configuration, *wanted.format, encoder->options);
    if (changes(wanted.size, current.size)) {
        configuration.Edit(tt("Resolution")).Edit(tt("Width")).text = QString::number(wanted.size->width());
        configuration.Edit(tt("Resolution")).Edit(tt("Height")).text = QString::number(wanted.size->height());
    }
    if (changes(wanted.quality, current.quality))
        configuration.Edit(tt("Quality")).text =
            QString::number(std::lround(encoder->QualityValue(int(*wanted.quality))));
    if (changes(wanted.frameRate, current.frameRate))
        configuration.Edit(tt("RateControl")).Edit(tt("FrameRateLimit")).text =
            QString::number(*wanted.frameRate);
    return !changed ||
           client.Call(device.media, Element(trt("SetVideoEncoderConfiguration"),
                                             {configuration, Element(trt("ForcePersistence"), "true")}));
}

std::optional<ImageAdjust> ReadImaging(SoapClient& client, const Device& device) {
    const Element request(timg("GetImagingSettings"),
                          {Element(timg("VideoSourceToken"), device.videoSource)});
    const Element settings = client.Call(device.imaging, request)[timg("ImagingSettings")];
    if (!settings)
        return std::nullopt;
    return ImageAdjust{settings[tt("Brightness")].Number(), settings[tt("Contrast")].Number(),
                       settings[tt("ColorSaturation")].Number()};
}

}  // namespace kelvo::optolink::onvif
