#include "core/video/sound/AlarmSound.h"

#include "core/codec/WaveFile.h"
#include "core/foundation/Buzzer.h"
#include "core/platform/Folders.h"

namespace kelvo {

void AlarmSound::PlayBuzzer(std::vector<int16_t> pattern) {
    constexpr size_t kRestSamples = kBuzzerSampleRate / 4;
    pattern.resize(pattern.size() + kRestSamples);
    Play({{kBuzzerSampleRate, 1}, std::move(pattern)}, Rounds::Endless);
}

bool AlarmSound::PlayFile(const QString& path, Rounds rounds) {
    Stop();
    Pcm pcm = ReadWaveFile(FindFileIgnoringCase(path));
    if (pcm.samples.empty())
        return false;
    Play(std::move(pcm), rounds);
    return true;
}

void AlarmSound::Play(Pcm pcm, Rounds rounds) {
    auto supplier = [rounds, samples = std::move(pcm.samples),
                     position = size_t(0)](std::span<int16_t> output) mutable {
        if (rounds == Rounds::One)
            output = output.first(std::min(output.size(), samples.size() - position));
        std::ranges::generate(output, [&] { return samples[position++ % samples.size()]; });
        return output.size();
    };
    stream_ = devices_.OpenSink(pcm.format, std::move(supplier));
}

}  // namespace kelvo
