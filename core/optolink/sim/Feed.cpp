#include "core/optolink/sim/Feed.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace kelvo::optolink {
namespace {

constexpr int kSampleRate = 8000;
constexpr double kBitsPerPixel[] = {0.05, 0.08, 0.12, 0.18, 0.27};  // by Quality
constexpr int kJpegCost = 5;
constexpr int kAlphaPerExposureStep = 36;

double SceneSeconds(const Shot& shot) {
    return std::chrono::duration<double>(shot.sceneTime - shot.sceneTime.Floor(24h)).count();
}

VideoEncoderSettings EncoderSettings(const VideoSettings& video) {
    const double pixelsPerSecond = double(video.size->width()) * video.size->height() * *video.frameRate;
    const int cost = video.format == VideoCodec::MotionJpeg ? kJpegCost : 1;
    return {.codec = *video.format,
            .size = *video.size,
            .frameRate = *video.frameRate,
            .keyFrameInterval = *video.frameRate,
            .bitRate = int(pixelsPerSecond * kBitsPerPixel[int(*video.quality)] * cost)};
}

StreamInfo Describe(const VideoSettings& video) {
    return {.codec = *video.format,
            .width = video.size->width(),
            .height = video.size->height(),
            .frameRate = double(*video.frameRate),
            .audio = {.type = AudioType::Pcm, .sampleRate = kSampleRate}};
}

void Expose(const Picture& picture, int steps) {
    QColor veil(steps > 0 ? Qt::white : Qt::black);
    veil.setAlpha(std::abs(steps) * kAlphaPerExposureStep);
    QImage image = picture.AsImage();
    QPainter(&image).fillRect(image.rect(), veil);
}

int16_t Chime(double seconds) {
    constexpr double kEvery = 4, kPitch = 660, kLoudness = 3000, kFade = 2.5;
    const double since = std::fmod(seconds, kEvery);
    return int16_t(kLoudness * std::exp(-kFade * since) * std::sin(2 * std::numbers::pi * kPitch * since));
}

}  // namespace

std::vector<FramePtr> Feed::Film(const Shot& shot, FileTime time) {
    std::vector<FramePtr> frames;
    if (shot.video != video_) {
        video_ = shot.video;
        encoder_.emplace(EncoderSettings(video_));
        frames.push_back(Describe(video_).ToFrame(time));
    }
    if (!scene_ || scene_->Number() != shot.scene)
        scene_.emplace(shot.scene);

    // The encoder enlarges a smaller picture, which is how the lens loses its focus.
    const Picture picture = scene_->Draw(*video_.size / (1 + 2 * shot.blur), shot.view, SceneSeconds(shot));
    if (shot.exposure != 0)
        Expose(picture, shot.exposure);
    if (const auto coded = encoder_->Encode(picture))
        frames.push_back(FrameFactor::CreateFrame(coded->keyFrame ? FrameType::Key : FrameType::Predicted,
                                                  time, coded->data));
    return frames;
}

FramePtr Feed::Record(const Shot& shot, FileTime time) {
    ByteWriter sound;
    for (int count = kSampleRate / *shot.video.frameRate; count > 0; --count)
        sound.Write<int16_t>(Chime(double(samples_++) / kSampleRate));
    return FrameFactor::CreateFrame(FrameType::Audio, time, AsBytes(sound.Data()));
}

std::vector<QPointF> Feed::People(const Shot& shot) const {
    std::vector<QPointF> people = scene_->PeopleAt(SceneSeconds(shot));
    for (QPointF& person : people) {
        person -= shot.view.topLeft();
        person = {person.x() * kReferenceWidth / shot.view.width(),
                  person.y() * kReferenceHeight / shot.view.height()};
    }
    return people;
}

}  // namespace kelvo::optolink
