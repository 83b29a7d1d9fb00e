#pragma once

#include <QString>

#include "core/video/sound/SoundDevices.h"

namespace kelvo {

// The sound of an event. It ends when it is stopped, replaced or destroyed. Not thread-safe.
class AlarmSound {
public:
    enum class Rounds { Endless, One };

    explicit AlarmSound(SoundDevices& devices) : devices_(devices) {}

    // One of the patterns of Buzzer.h, with a short rest after each round.
    void PlayBuzzer(std::vector<int16_t> pattern);
    // False, and silence, when the file is missing or is no WAV file.
    bool PlayFile(const QString& path, Rounds rounds = Rounds::Endless);
    void Stop() { stream_.reset(); }

private:
    void Play(Pcm pcm, Rounds rounds);

    SoundDevices& devices_;
    std::unique_ptr<SoundStream> stream_;
};

}  // namespace kelvo
