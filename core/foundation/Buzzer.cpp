#include "core/foundation/Buzzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo {
namespace {

struct Tone {
    int hertz;
    int milliseconds;
};

std::vector<int16_t> Synthesize(std::initializer_list<Tone> tones) {
    constexpr double kAmplitude = 12000;
    constexpr double kFadeSamples = 64;  // without a fade each tone begins and ends with a click

    std::vector<int16_t> samples;
    for (const Tone& tone : tones) {
        const int count = kBuzzerSampleRate * tone.milliseconds / 1000;
        for (int i = 0; i < count; ++i) {
            const double fade = std::min(1.0, std::min(i, count - i) / kFadeSamples);
            const double phase = 2 * std::numbers::pi * tone.hertz * i / kBuzzerSampleRate;
            samples.push_back(int16_t(kAmplitude * fade * std::sin(phase)));
        }
    }
    return samples;
}

}  // namespace

std::vector<int16_t> BeepMotionPattern() {
    return Synthesize({{4240, 300}, {320, 300}});
}

std::vector<int16_t> BeepAlarmPattern() {
    return Synthesize({{700, 150}, {2100, 150}, {700, 150}, {2100, 150}});
}

}  // namespace kelvo
