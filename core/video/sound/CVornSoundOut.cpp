#include "core/video/sound/CVornSoundOut.h"

#include <condition_variable>
#include <deque>

#include "core/codec/AudioEncoder.h"
#include "core/foundation/TVornThread.h"
#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

constexpr ptrdiff_t kMaxWaitingBlocks = 24;
constexpr int kAdpcmBlockBytes = 2048;

// How sound is recorded and encoded for a camera.
struct Routine {
    AudioFormat format;
    ptrdiff_t blockSamples;
};

std::optional<Routine> RoutineFor(AudioType cameraAudio) {
    switch (cameraAudio) {
        case AudioType::ImaAdpcm:
        case AudioType::MsAdpcm:
        case AudioType::ImaAdpcmWav:
            return Routine{{.type = AudioType::ImaAdpcmWav, .stereo = 1, .sampleRate = 16000}, 2 * 2041};
        case AudioType::MuLaw:
        case AudioType::G726:
            return Routine{{.type = AudioType::MuLaw, .sampleRate = 8000}, 1280};
        case AudioType::Pcm:
            return Routine{{.type = AudioType::Pcm, .sampleRate = 8000}, 2048};
        default:
            return std::nullopt;
    }
}

}  // namespace

QString MicrophoneErrorText(TalkBackResult result) {
    if (result == TalkBackResult::NoMicrophone)
        return Translate("No waveIn device");
    return result == TalkBackResult::MicrophoneFailed ? Translate("waveInOpen() Error") : QString();
}

// Records, encodes and sends for as long as it lives.
class CVornSoundOut::Talk {
public:
    Talk(CCamera& camera, SoundDevices& devices, const Routine& routine)
        : camera_(camera),
          blockSamples_(routine.blockSamples),
          encoder_(routine.format, kAdpcmBlockBytes),
          sender_("TalkBack", [this](const std::stop_token& stop) { Send(stop); }),
          microphone_(devices.OpenSource({routine.format.sampleRate, routine.format.Channels()},
                                         [this](std::span<const int16_t> samples) { Collect(samples); })) {}

    bool IsRecording() const { return microphone_ != nullptr; }

private:
    void Collect(std::span<const int16_t> samples) {
        const std::scoped_lock lock(mutex_);
        recorded_.insert(recorded_.end(), samples.begin(), samples.end());
        while (std::ssize(recorded_) > kMaxWaitingBlocks * blockSamples_)
            TakeBlock();
        recordedMore_.notify_one();
    }

    std::vector<int16_t> TakeBlock() {
        const auto end = recorded_.begin() + blockSamples_;
        std::vector<int16_t> block(recorded_.begin(), end);
        recorded_.erase(recorded_.begin(), end);
        return block;
    }

    void Send(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        const auto hasBlock = [this] { return std::ssize(recorded_) >= blockSamples_; };
        while (recordedMore_.wait(lock, stop, hasBlock) && !stop.stop_requested()) {
            const std::vector<int16_t> samples = TakeBlock();
            lock.unlock();
            for (const AudioEncoder::Block& block : encoder_.Encode(samples))
                camera_.SendAudioOut(block);
            lock.lock();
        }
    }

    CCamera& camera_;
    const ptrdiff_t blockSamples_;
    AudioEncoder encoder_;
    std::mutex mutex_;
    std::condition_variable_any recordedMore_;
    std::deque<int16_t> recorded_;
    TVornThread sender_;
    std::unique_ptr<SoundStream> microphone_;
};

CVornSoundOut::CVornSoundOut(CCamera& camera, SoundDevices& devices) : camera_(camera), devices_(devices) {}

CVornSoundOut::~CVornSoundOut() {
    Stop();
}

TalkBackResult CVornSoundOut::Start(AudioType cameraAudio) {
    Stop();
    const auto routine = RoutineFor(cameraAudio);
    if (!routine)
        return TalkBackResult::UnsupportedAudioType;
    if (!devices_.HasSource())
        return TalkBackResult::NoMicrophone;
    if (camera_.EnableTwoWayAudio(true) < 0)
        return TalkBackResult::CameraRefused;

    talk_ = std::make_unique<Talk>(camera_, devices_, *routine);
    if (talk_->IsRecording())
        return TalkBackResult::Started;
    Stop();
    return TalkBackResult::MicrophoneFailed;
}

void CVornSoundOut::Stop() {
    if (!talk_)
        return;
    talk_.reset();
    camera_.EnableTwoWayAudio(false);
}

}  // namespace kelvo
