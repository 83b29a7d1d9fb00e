#include "ui/live/controls/TalkBack.h"

namespace kelvo {

TalkBackResult TalkBack::StartBroadcast() {
    Stop();
    for (int channel = 0; channel < site_.ChannelCount(); ++channel) {
        if (!site_.Live().Camera(channel).SupportsAudioOut())
            continue;
        if (const TalkBackResult result = Start(channel); !MicrophoneErrorText(result).isEmpty()) {
            Stop();
            return result;
        }
    }
    broadcasting_ = true;
    emit Changed();
    return TalkBackResult::Started;
}

TalkBackResult TalkBack::StartChat(int channel) {
    Stop();
    const TalkBackResult result = Start(channel);
    emit Changed();
    return result;
}

void TalkBack::StopChat() {
    if (IsChatting())
        Stop();
}

void TalkBack::Stop() {
    talks_.clear();
    broadcasting_ = false;
    emit Changed();
}

TalkBackResult TalkBack::Start(int channel) {
    LiveSource& live = site_.Live();
    auto talk = std::make_unique<CVornSoundOut>(live.Camera(channel), devices_);
    const TalkBackResult result = talk->Start(live.Stream(channel).value_or(StreamInfo()).audio.type);
    if (result == TalkBackResult::Started)
        talks_.push_back(std::move(talk));
    return result;
}

}  // namespace kelvo
