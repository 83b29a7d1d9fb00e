#include "core/optolink/sim/SimulatedCamera.h"

namespace kelvo::optolink {

SimulatedCamera::SimulatedCamera(const SimOptions& options, const Clock& clock)
    : options_(options),
      clock_(clock),
      card_(options.scene, clock.Now()),
      video_{options.size, options.format, Quality::Standard, options.frameRate},
      head_(options.ptzProtocol),
      deck_(options.dvrChannels, options.disks) {}

void SimulatedCamera::SetMotion(bool on) {
    Queue(MotionFrame(clock_.Now(), on));
}

void SimulatedCamera::SetInput(int input, bool on) {
    Queue(AlarmFrame(clock_.Now(), input, on));
    const std::lock_guard lock(mutex_);
    if (on)
        head_.OnAlarm(input + 1);
}

void SimulatedCamera::SetDetection(DetectType kind, bool on, const AreaRect& object) {
    Queue(DetectionFrame(clock_.Now(), kind, on, object));
}

void SimulatedCamera::SetCounts(int in, int out) {
    Queue(CountingFrame(clock_.Now(), true, in, out));
    Queue(CountingFrame(clock_.Now(), false, in, out));
}

void SimulatedCamera::LoseOutputs() {
    const std::lock_guard lock(mutex_);
    outputs_.unknown.fill(true);
    ++outputsModesRound_;
    ++outputsRound_;
}

void SimulatedCamera::TellOutput(int output, bool on) {
    const std::lock_guard lock(mutex_);
    outputs_.states.at(output) = on;
    outputs_.unknown.at(output) = false;
    ++outputsRound_;
}

void SimulatedCamera::SetOwnOutputs(int mode, int seconds) {
    const std::lock_guard lock(mutex_);
    outputs_ = {.mode = mode, .triggerSeconds = seconds};
}

void SimulatedCamera::SetStatus(LinkStatus status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
}

void SimulatedCamera::SetEventsStopped(bool stopped) {
    const std::lock_guard lock(mutex_);
    eventsStopped_ = stopped;
}

void SimulatedCamera::RefuseRequests(int count) {
    const std::lock_guard lock(mutex_);
    refusals_ = count;
}

void SimulatedCamera::HoldRequests(bool held) {
    const std::lock_guard lock(mutex_);
    held_ = held;
    released_.notify_all();
}

QByteArray SimulatedCamera::TalkBackReceived() const {
    const std::lock_guard lock(mutex_);
    return talkBack_;
}

void SimulatedCamera::Queue(FramePtr event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    if (events_.size() > kMemory)
        events_.pop_front();
}

void SimulatedCamera::Perform(const SimCue& cue) {
    constexpr AreaRect kObject{130, 110, 190, 170};
    switch (cue.subject) {
        case SimCue::Subject::Motion:
            return SetMotion(cue.value != 0);
        case SimCue::Subject::Input:
            return SetInput(cue.which, cue.value != 0);
        case SimCue::Subject::Detection:
            if (DetectType(cue.which) == DetectType::Counting)
                return SetCounts(cue.value, 0);
            return SetDetection(DetectType(cue.which), cue.value != 0, kObject);
        case SimCue::Subject::Status:
            return SetStatus(LinkStatus(cue.value));
    }
}

}  // namespace kelvo::optolink
