#include "core/video/sound/CVornSoundDev.h"

namespace kelvo {
namespace {

constexpr size_t kFreeToResume = 8;
constexpr size_t kBufferSamples = 76'800 / sizeof(int16_t);  // more than any camera sends in a frame
constexpr auto kIdleTime = 3s;

}  // namespace

bool CVornSoundDev::Open(const AudioFormat& format) {
    if (format.type == AudioType::None || format == format_)
        return false;
    Close();
    format_ = format;
    decoder_.emplace(format);
    for (Pcm& buffer : ring_)
        buffer.samples.reserve(kBufferSamples);
    return true;
}

void CVornSoundDev::Play(const tagFrame& frame, SteadyTime now) {
    if (!decoder_)
        return;
    size_t fill = 0;
    {
        const std::scoped_lock lock(ringMutex_);
        draining_ = kRingSize - queued_ < (draining_ ? kFreeToResume : 1);
        if (draining_)
            return;
        fill = (first_ + queued_) % kRingSize;
    }
    Pcm& buffer = ring_[fill];
    decoder_->Decode(frame.Data(), buffer);
    if (buffer.samples.empty())
        return;
    if (buffer.format != sinkFormat_) {
        // What waits was made for the old format; the loudspeaker opens anew.
        sink_.reset();
        const std::scoped_lock lock(ringMutex_);
        first_ = fill;
        queued_ = 0;
        playedOfFirst_ = 0;
        sinkFormat_ = buffer.format;
    }
    lastFrameAt_ = now;
    {
        const std::scoped_lock lock(ringMutex_);
        ++queued_;
    }
    if (!sink_)
        sink_ = devices_.OpenSink(sinkFormat_, [this](std::span<int16_t> output) { return Supply(output); });
}

void CVornSoundDev::Reset() {
    const std::scoped_lock lock(ringMutex_);
    first_ = 0;
    queued_ = 0;
    playedOfFirst_ = 0;
    draining_ = false;
}

std::optional<SteadyTime> CVornSoundDev::CloseWhenIdle(SteadyTime now) {
    if (sink_ && now < lastFrameAt_ + kIdleTime)
        return lastFrameAt_ + kIdleTime;
    Close();
    return std::nullopt;
}

void CVornSoundDev::Close() {
    sink_.reset();
    Reset();
}

size_t CVornSoundDev::Supply(std::span<int16_t> output) {
    const std::scoped_lock lock(ringMutex_);
    size_t written = 0;
    while (written < output.size() && queued_ > 0) {
        const auto rest = std::span(ring_[first_].samples).subspan(playedOfFirst_);
        const size_t count = std::min(rest.size(), output.size() - written);
        std::copy_n(rest.begin(), count, output.begin() + written);
        written += count;
        playedOfFirst_ += count;
        if (count == rest.size()) {
            first_ = (first_ + 1) % kRingSize;
            --queued_;
            playedOfFirst_ = 0;
        }
    }
    return written;
}

}  // namespace kelvo
