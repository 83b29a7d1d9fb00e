#pragma once

#include <QString>

#include "core/video/sound/SoundDevices.h"

namespace kelvo {

// The sound of an event. It repeats until it is stopped, replaced or destroyed. Not thread-safe.
class AlarmSound {
public:
    explicit AlarmSound(SoundDevices& devices) : devices_(devices) {}

    // One of the patterns of Buzzer.h, with a short rest after each round.
    void PlayBuzzer(std::vector<int16_t> pattern);
    // False, and silence, when the file is missing or is no WAV file.
    bool PlayFile(const QString& path);
    void Stop() { stream_.reset(); }

private:
    void Loop(Pcm pcm);

    SoundDevices& devices_;
    std::unique_ptr<SoundStream> stream_;
};

}  // namespace kelvo
