#include "core/cards/ClipPlayer.h"

#include "core/cards/ClipReader.h"
#include "core/codec/Scaler.h"

namespace kelvo {
namespace {

using std::chrono::steady_clock;

// Without a loudspeaker nobody takes the sound; this much is kept.
constexpr size_t kMostSamples = 4 * ClipReader::kSoundFormat.sampleRate * ClipReader::kSoundFormat.channels;

}  // namespace

ClipPlayer::ClipPlayer(QString path, SoundDevices& sound)
    : thread_("ClipPlayer",
              [this, path = std::move(path), &sound](std::stop_token stop) { Run(stop, path, sound); }) {}

void ClipPlayer::Play() {
    Command(atEnd_ ? std::optional<int64_t>(0) : std::nullopt, true);
}

void ClipPlayer::PauseOrResume() {
    std::unique_lock lock(mutex_);
    if (std::exchange(orders_.playing, false))
        return;
    lock.unlock();
    Play();
}

void ClipPlayer::Command(std::optional<int64_t> seek, bool playing) {
    const std::lock_guard lock(mutex_);
    if (seek) {
        orders_.seek = position_ = std::clamp<int64_t>(*seek, 0, std::max<int64_t>(length_ - 1, 0));
        atEnd_ = false;
    }
    orders_.playing = playing;
    changed_.notify_all();
}

void ClipPlayer::Run(std::stop_token stop, const QString& path, SoundDevices& devices) {
    ClipReader clip(path);
    std::optional<ClipReader::Step> step = clip.IsOpen() ? clip.Next() : std::nullopt;
    if (!step) {
        QMetaObject::invokeMethod(this, &ClipPlayer::Failed, Qt::QueuedConnection);
        return;
    }

    Scaler scaler;
    std::unique_ptr<SoundStream> loudspeaker;
    auto due = steady_clock::now();
    while (!stop.stop_requested()) {
        if (step) {
            if (!loudspeaker && !step->sound.samples.empty())
                loudspeaker = devices.OpenSink(ClipReader::kSoundFormat,
                                               std::bind_front(&ClipPlayer::SupplySound, this));
            Show(scaler.Scale(step->picture, step->picture.Size(), PixelFormat::Rgb32).AsImage(), step->frame,
                 clip.FrameCount());
            const int64_t shown = step->frame;
            if ((step = clip.Next()))
                due += std::chrono::duration_cast<steady_clock::duration>(
                    clip.FrameTime() * std::clamp<int64_t>(step->frame - shown, 1, 1000));
        }

        QueueSound(step ? &step->sound : nullptr);
        if (const std::optional<int64_t> target = WaitForTurn(stop, due))
            step = clip.Seek(*target);
    }
}

// Null stands for the end of the clip.
void ClipPlayer::QueueSound(const Pcm* sound) {
    const std::lock_guard lock(mutex_);
    if (sound && samples_.size() < kMostSamples) {
        samples_.insert(samples_.end(), sound->samples.begin(), sound->samples.end());
    } else if (!sound && !orders_.seek) {
        atEnd_ = true;
        orders_.playing = false;
    }
}

// Returns when the next picture is to be shown, or with a position to go to.
std::optional<int64_t> ClipPlayer::WaitForTurn(std::stop_token stop, SteadyTime& due) {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, stop, due, [this] { return orders_.seek.has_value(); });
    changed_.wait(lock, stop, [this] { return !pictureUnderWay_ && (orders_.seek || orders_.playing); });
    if (orders_.seek)
        samples_.clear();
    // After a pause, or on a machine that is too slow, there is no catching up.
    due = orders_.seek ? steady_clock::now() : std::max(due, steady_clock::now() - 50ms);
    return std::exchange(orders_.seek, std::nullopt);
}

void ClipPlayer::Show(const QImage& picture, int64_t position, int64_t length) {
    const std::lock_guard lock(mutex_);
    pictureUnderWay_ = true;
    QMetaObject::invokeMethod(
        this,
        [=, this] {
            {
                const std::lock_guard lock(mutex_);
                pictureUnderWay_ = false;
                changed_.notify_all();
                if (orders_.seek)
                    return;
            }
            position_ = position;
            length_ = length;
            emit PictureChanged(picture);
        },
        Qt::QueuedConnection);
}

size_t ClipPlayer::SupplySound(std::span<int16_t> output) {
    const std::lock_guard lock(mutex_);
    const size_t count = orders_.playing || atEnd_ ? std::min(output.size(), samples_.size()) : 0;
    std::copy_n(samples_.begin(), count, output.begin());
    samples_.erase(samples_.begin(), samples_.begin() + count);
    return count;
}

}  // namespace kelvo
