#pragma once

#include <functional>
#include <memory>
#include <span>

#include "core/codec/Pcm.h"

namespace kelvo {

// Sound that is playing or being recorded. Once it is destroyed its callback is not called again.
class SoundStream {
public:
    virtual ~SoundStream() = default;
};

// The machine's loudspeaker and microphone. It outlives its streams. Callbacks come on a thread of
// the implementation and must not block. Thread-safe.
class SoundDevices {
public:
    // Fills the start of the span and returns how many samples it wrote; the rest stays silent.
    using Supplier = std::function<size_t(std::span<int16_t>)>;
    using Consumer = std::function<void(std::span<const int16_t>)>;

    virtual ~SoundDevices() = default;

    // Never waits for the device. Without a loudspeaker the supplier is simply never asked.
    virtual std::unique_ptr<SoundStream> OpenSink(PcmFormat format, Supplier supplier) = 0;

    virtual bool HasSource() = 0;
    // Null when the microphone does not open.
    virtual std::unique_ptr<SoundStream> OpenSource(PcmFormat format, Consumer consumer) = 0;
};

}  // namespace kelvo
