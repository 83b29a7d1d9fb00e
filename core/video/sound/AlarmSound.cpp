#include "core/video/sound/AlarmSound.h"

#include "core/codec/WaveFile.h"
#include "core/foundation/Buzzer.h"

namespace kelvo {

void AlarmSound::PlayBuzzer(std::vector<int16_t> pattern) {
    constexpr size_t kRestSamples = kBuzzerSampleRate / 4;
    pattern.resize(pattern.size() + kRestSamples);
    Loop({{kBuzzerSampleRate, 1}, std::move(pattern)});
}

bool AlarmSound::PlayFile(const QString& path) {
    Stop();
    Pcm pcm = ReadWaveFile(path);
    if (pcm.samples.empty())
        return false;
    Loop(std::move(pcm));
    return true;
}

void AlarmSound::Loop(Pcm pcm) {
    auto supplier = [samples = std::move(pcm.samples),
                     position = size_t(0)](std::span<int16_t> output) mutable {
        std::ranges::generate(output, [&] { return samples[position++ % samples.size()]; });
        return output.size();
    };
    stream_ = devices_.OpenSink(pcm.format, std::move(supplier));
}

}  // namespace kelvo
