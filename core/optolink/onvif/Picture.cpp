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

// The fields of imaging settings, in the order of the schema.
const QStringList kImagingFields = {
    "BacklightCompensation", "Brightness", "ColorSaturation",  "Contrast",     "Exposure", "Focus",
    "IrCutFilter",           "Sharpness",  "WideDynamicRange", "WhiteBalance", "Extension"};

const std::pair<QString, int ImageAdjust::*> kLevels[] = {{"Brightness", &ImageAdjust::brightness},
                                                          {"ColorSaturation", &ImageAdjust::saturation},
                                                          {"Contrast", &ImageAdjust::contrast}};

const struct SensorMode {
    QString name;
    int CcdOptions::*field;
    QString on;
    QString off;
} kSensorModes[] = {{"Exposure", &CcdOptions::autoShutter, "AUTO", "MANUAL"},
                    {"BacklightCompensation", &CcdOptions::backLight, "ON", "OFF"}};

// The lens's imaging settings, and what they may be.
class Imaging {
public:
    static std::optional<Imaging> Read(SoapClient& client, const Device& device) {
        if (device.imaging.isEmpty())
            return std::nullopt;
        Imaging imaging(device);
        imaging.settings_ = client.Call(
            device.imaging, Element(timg("GetImagingSettings"), {imaging.token_}))[timg("ImagingSettings")];
        if (!imaging.settings_ ||
            !(imaging.options_ = client.Call(
                  device.imaging, Element(timg("GetOptions"), {imaging.token_}))[timg("ImagingOptions")]))
            return std::nullopt;
        return imaging;
    }

    // Nothing when the lens has no such level.
    std::optional<int> Level(const QString& name) const {
        const std::optional<Range> range = RangeOf(name);
        const Element& value = settings_[tt(name)];
        if (!range || !value)
            return std::nullopt;
        const double level =
            (value.Decimal() - range->low) * ImageAdjust::kHighest / (range->high - range->low);
        return int(
            std::lround(std::clamp(std::isfinite(level) ? level : 0.0, 0.0, double(ImageAdjust::kHighest))));
    }
    void SetLevel(const QString& name, int level) {
        const Range range = RangeOf(name).value();
        Field(name).text =
            QString::number(range.low + (range.high - range.low) * level / ImageAdjust::kHighest);
    }

    ImageAdjust Levels() const {
        ImageAdjust image;
        image.brightness = Level("Brightness").value_or(ImageAdjust::kMiddle);
        image.contrast = Level("Contrast").value_or(ImageAdjust::kMiddle);
        if (const std::optional<int> saturation = Level("ColorSaturation"))
            image.saturation = *saturation;
        else
            image.saturation = image.hue = ImageAdjust::kNoColour;
        return image;
    }

    bool Offers(const QString& name, const QString& mode) const {
        return std::ranges::count(options_[tt(name)].All(tt("Mode")), mode, &Element::text) > 0;
    }
    // The mode comes first in both fields that have one.
    void SetMode(const QString& name, const QString& mode) { Field(name).Edit(tt("Mode")).text = mode; }

    CcdOptions Sensor() const {
        CcdOptions options;
        for (const SensorMode& option : kSensorModes)
            options.*option.field = settings_[tt(option.name)][tt("Mode")].text == option.on;
        return options;
    }

    bool Send(SoapClient& client, const Device& device) const {
        return bool(client.Call(device.imaging,
                                Element(timg("SetImagingSettings"),
                                        {token_, settings_, Element(timg("ForcePersistence"), "true")})));
    }

private:
    struct Range {
        double low;
        double high;
    };

    explicit Imaging(const Device& device) : token_(timg("VideoSourceToken"), device.videoSource) {}

    std::optional<Range> RangeOf(const QString& name) const {
        const Element& range = options_[tt(name)];
        const Range found{range[tt("Min")].Decimal(), range[tt("Max")].Decimal()};
        if (!range[tt("Min")] || !range[tt("Max")] || found.high <= found.low)
            return std::nullopt;
        return found;
    }

    // Added where the schema puts it, when it is not there.
    Element& Field(const QString& name) {
        std::vector<Element>& fields = settings_.children;
        if (const auto found = std::ranges::find(fields, tt(name), &Element::name); found != fields.end())
            return *found;
        const auto later = [&](const Element& field) {
            return kImagingFields.indexOf(field.name.local) > kImagingFields.indexOf(name);
        };
        return *fields.insert(std::ranges::find_if(fields, later), Element(tt(name)));
    }

    Element token_;
    Element settings_;
    Element options_;
};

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
    const std::optional<Imaging> imaging = Imaging::Read(client, device);
    return imaging ? std::optional(imaging->Levels()) : std::nullopt;
}

bool WriteImaging(SoapClient& client, const Device& device, const ImageAdjust& wanted) {
    std::optional<Imaging> imaging = Imaging::Read(client, device);
    if (!imaging)
        return false;
    const ImageAdjust current = imaging->Levels();
    ImageAdjust kept = current;
    bool changed = false;
    for (const auto& [name, level] : kLevels) {
        if (wanted.*level == current.*level || wanted.*level < 0 || wanted.*level > ImageAdjust::kHighest ||
            !imaging->Level(name))
            continue;
        kept.*level = wanted.*level;
        imaging->SetLevel(name, kept.*level);
        changed = true;
    }
    return (!changed || imaging->Send(client, device)) && kept == wanted;
}

std::optional<CcdOptions> ReadSensor(SoapClient& client, const Device& device) {
    const std::optional<Imaging> imaging = Imaging::Read(client, device);
    return imaging ? std::optional(imaging->Sensor()) : std::nullopt;
}

bool WriteSensor(SoapClient& client, const Device& device, const CcdOptions& wanted) {
    std::optional<Imaging> imaging = Imaging::Read(client, device);
    if (!imaging)
        return false;
    const CcdOptions current = imaging->Sensor();
    CcdOptions kept = current;
    CcdOptions asked = wanted;
    bool changed = false;
    for (const SensorMode& option : kSensorModes) {
        asked.*option.field = wanted.*option.field != 0;
        const QString mode = asked.*option.field ? option.on : option.off;
        if (asked.*option.field == current.*option.field || !imaging->Offers(option.name, mode))
            continue;
        kept.*option.field = asked.*option.field;
        imaging->SetMode(option.name, mode);
        changed = true;
    }
    asked.autoGain = wanted.autoGain != 0;
    asked.flickerless = wanted.flickerless != 0;
    return (!changed || imaging->Send(client, device)) && kept == asked;
}

}  // namespace kelvo::optolink::onvif
