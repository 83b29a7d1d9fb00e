#pragma once

#include <QObject>
#include <QThread>

#include "core/video/sound/SoundDevices.h"

namespace kelvo {

// The desktop's default loudspeaker and microphone, served from a thread of their own so that a
// busy window never makes the sound stutter.
class SystemSoundDevices final : public SoundDevices {
public:
    SystemSoundDevices();
    ~SystemSoundDevices() override;

    std::unique_ptr<SoundStream> OpenSink(PcmFormat format, Supplier supplier) override;
    bool HasSource() override;
    std::unique_ptr<SoundStream> OpenSource(PcmFormat format, Consumer consumer) override;

private:
    bool Ask(const std::function<bool()>& question);

    QThread thread_;
    QObject context_;  // lives on the sound thread
};

}  // namespace kelvo
