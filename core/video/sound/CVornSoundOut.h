#pragma once

#include <QString>

#include "core/foundation/StreamInfo.h"
#include "core/video/camera/CCamera.h"
#include "core/video/sound/SoundDevices.h"

namespace kelvo {

enum class TalkBackResult {
    Started = 0,
    CameraRefused = -1,
    MicrophoneFailed = -2,
    NoMicrophone = -3,
    UnsupportedAudioType = -4,
};

// What to tell the user about a microphone's failure; empty for the other results.
QString MicrophoneErrorText(TalkBackResult result);

// Talk-back: sends the microphone's sound to one camera's speaker, from a thread of its own. When the
// camera falls some seconds behind, the oldest sound is lost. Not thread-safe.
class CVornSoundOut {
public:
    // Both outlive this object.
    CVornSoundOut(CCamera& camera, SoundDevices& devices);
    ~CVornSoundOut();

    // `cameraAudio` is the type of the camera's own sound, which decides what it is sent.
    // An earlier talk is stopped first; after a failure the camera's speaker is off.
    [[nodiscard]] TalkBackResult Start(AudioType cameraAudio);
    void Stop();

private:
    class Talk;

    CCamera& camera_;
    SoundDevices& devices_;
    std::unique_ptr<Talk> talk_;
};

}  // namespace kelvo
