#include "core/video/sound/CVornSoundDev.h"

namespace kelvo {
namespace {

constexpr size_t kRingSize = 10;
constexpr size_t kFreeToResume = 8;
constexpr auto kIdleTime = 3s;

}  // namespace

bool CVornSoundDev::Open(const AudioFormat& format) {
    if (format.type == AudioType::None || format == format_)
        return false;
    Reset();
    format_ = format;
    decoder_.emplace(format);
    return true;
}

void CVornSoundDev::Play(const tagFrame& frame, SteadyTime now) {
    Pcm pcm = decoder_ ? decoder_->Decode(frame.Data()) : Pcm();
    if (pcm.samples.empty())
        return;
    if (pcm.format != sinkFormat_)
        Reset();
    lastFrameAt_ = now;
    sinkFormat_ = pcm.format;
    Write(std::move(pcm.samples));
    if (!sink_)
        sink_ = devices_.OpenSink(sinkFormat_, [this](std::span<int16_t> output) { return Supply(output); });
}

void CVornSoundDev::Reset() {
    sink_.reset();
    const std::scoped_lock lock(ringMutex_);
    ring_.clear();
    playedOfFirst_ = 0;
}

std::optional<SteadyTime> CVornSoundDev::CloseWhenIdle(SteadyTime now) {
    if (sink_ && now < lastFrameAt_ + kIdleTime)
        return lastFrameAt_ + kIdleTime;
    Reset();
    return std::nullopt;
}

void CVornSoundDev::Write(std::vector<int16_t> samples) {
    const std::scoped_lock lock(ringMutex_);
    draining_ = kRingSize - ring_.size() < (draining_ ? kFreeToResume : 1);
    if (!draining_)
        ring_.push_back(std::move(samples));
}

size_t CVornSoundDev::Supply(std::span<int16_t> output) {
    const std::scoped_lock lock(ringMutex_);
    size_t written = 0;
    while (written < output.size() && !ring_.empty()) {
        const auto rest = std::span(ring_.front()).subspan(playedOfFirst_);
        const size_t count = std::min(rest.size(), output.size() - written);
        std::ranges::copy(rest.first(count), output.subspan(written).begin());
        written += count;
        playedOfFirst_ += count;
        if (count == rest.size()) {
            ring_.pop_front();
            playedOfFirst_ = 0;
        }
    }
    return written;
}

}  // namespace kelvo
