#pragma once

#include "core/site/Site.h"
#include "core/video/sound/CVornSoundOut.h"

namespace kelvo {

// The microphone's way to the cameras: a chat with one, or a broadcast to all that have a speaker.
class TalkBack : public QObject {
    Q_OBJECT

public:
    TalkBack(Site& site, SoundDevices& devices) : site_(site), devices_(devices) {}

    bool IsBroadcasting() const { return broadcasting_; }
    bool IsChatting() const { return !broadcasting_ && !talks_.empty(); }

    // Ends a chat. A camera that refuses is left out; a fault of the microphone ends the broadcast.
    TalkBackResult StartBroadcast();
    TalkBackResult StartChat(int channel);
    // Leaves a broadcast running.
    void StopChat();
    void Stop();

signals:
    void Changed();

private:
    TalkBackResult Start(int channel);

    Site& site_;
    SoundDevices& devices_;
    std::vector<std::unique_ptr<CVornSoundOut>> talks_;
    bool broadcasting_ = false;
};

}  // namespace kelvo
