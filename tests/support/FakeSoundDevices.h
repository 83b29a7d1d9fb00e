#pragma once

#include <list>
#include <mutex>

#include "core/video/sound/SoundDevices.h"

namespace kelvo::test {

// A loudspeaker that plays, and a microphone that records, only when the test says so.
class FakeSoundDevices : public SoundDevices {
public:
    bool hasMicrophone = true;

    // What the newest sink has ready, up to `count` samples; nothing when no sink is open.
    Pcm Listen(size_t count) {
        const std::scoped_lock lock(mutex_);
        for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
            if (line->supplier) {
                Pcm pcm{line->format, std::vector<int16_t>(count)};
                pcm.samples.resize(line->supplier(pcm.samples));
                return pcm;
            }
        }
        return {};
    }

    // Into every open source that records in the format of `pcm`.
    void Speak(const Pcm& pcm) {
        const std::scoped_lock lock(mutex_);
        for (const Line& line : lines_) {
            if (line.consumer && line.format == pcm.format)
                line.consumer(pcm.samples);
        }
    }

    size_t OpenStreams() {
        const std::scoped_lock lock(mutex_);
        return lines_.size();
    }

    std::unique_ptr<SoundStream> OpenSink(PcmFormat format, Supplier supplier) override {
        return std::make_unique<Stream>(*this, Line{format, std::move(supplier), nullptr});
    }
    bool HasSource() override { return hasMicrophone; }
    std::unique_ptr<SoundStream> OpenSource(PcmFormat format, Consumer consumer) override {
        return std::make_unique<Stream>(*this, Line{format, nullptr, std::move(consumer)});
    }

private:
    struct Line {
        PcmFormat format;
        Supplier supplier;
        Consumer consumer;
    };

    class Stream : public SoundStream {
    public:
        Stream(FakeSoundDevices& devices, Line line) : devices_(devices) {
            const std::scoped_lock lock(devices_.mutex_);
            line_ = devices_.lines_.insert(devices_.lines_.end(), std::move(line));
        }
        ~Stream() override {
            const std::scoped_lock lock(devices_.mutex_);
            devices_.lines_.erase(line_);
        }

    private:
        FakeSoundDevices& devices_;
        std::list<Line>::iterator line_;
    };

    std::mutex mutex_;
    std::list<Line> lines_;
};

}  // namespace kelvo::test
