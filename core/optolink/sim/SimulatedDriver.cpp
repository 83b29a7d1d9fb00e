#include "core/optolink/sim/SimulatedDriver.h"

#include <numeric>

#include "core/optolink/Sleep.h"

namespace kelvo::optolink {
namespace {

constexpr int kOutputs = 4;
constexpr int kTalkBackMemory = 1 << 20;

}  // namespace

SimulatedDriver::SimulatedDriver(LinkContext context, const Endpoint& endpoint,
                                 std::shared_ptr<SimulatedCamera> camera)
    : context_(std::move(context)),
      camera_(std::move(camera)),
      loggedIn_(camera_->options_.login.isEmpty() ||
                camera_->options_.login == endpoint.account + ':' + endpoint.password),
      thread_("camera sim", [this](std::stop_token stop) { Run(stop); }) {}

LinkStatus SimulatedDriver::GetStatus() const {
    const std::lock_guard lock(camera_->mutex_);
    return loggedIn_ ? camera_->status_ : LinkStatus::LoginRefused;
}

Capabilities SimulatedDriver::GetCapabilities() const {
    if (!loggedIn_)
        return {};
    const SimOptions& options = camera_->options_;
    const std::lock_guard lock(camera_->mutex_);
    return {.ptzProtocol = camera_->head_.State().protocol,
            .customPtz = options.ptzProtocol != 0,
            .heldMoves = options.holdsMoves,
            .dvrChannels = options.dvrChannels,
            .ownPlayback = options.disks > 0,
            .audioOut = true,
            .inputs = SimOptions::kInputs,
            .outputs = kOutputs,
            .outputsRound = camera_->outputsRound_,
            .outputsModesRound = camera_->outputsModesRound_,
            .eventsStopped = camera_->eventsStopped_};
}

bool SimulatedDriver::EnableTalkBack(bool on) {
    if (!IsConnected(GetStatus()))
        return false;
    const std::lock_guard lock(camera_->mutex_);
    camera_->talkBackOn_ = on;
    return true;
}

bool SimulatedDriver::SendTalkBack(Bytes block) {
    const std::lock_guard lock(camera_->mutex_);
    if (camera_->talkBackOn_)
        camera_->talkBack_ = (camera_->talkBack_ + ToByteArray(block)).right(kTalkBackMemory);
    return camera_->talkBackOn_;
}

std::optional<VideoState> SimulatedDriver::ReadVideo() {
    const auto serving = Serve();
    if (!serving)
        return {};
    VideoState state{camera_->video_,
                     Sizes(),
                     {VideoCodec::Mpeg4, VideoCodec::MotionJpeg, VideoCodec::H264},
                     {Quality::Low, Quality::Medium, Quality::Standard, Quality::High, Quality::Best},
                     std::vector<int>(SimOptions::kHighestFrameRate)};
    std::iota(state.frameRates.begin(), state.frameRates.end(), 1);
    return state;
}

std::optional<ImageAdjust> SimulatedDriver::ReadImageAdjust() {
    return Serve() ? std::optional(camera_->image_) : std::nullopt;
}

std::optional<CcdOptions> SimulatedDriver::ReadCcdOptions() {
    return Serve() ? std::optional(camera_->ccd_) : std::nullopt;
}

std::optional<MotionState> SimulatedDriver::ReadMotionAreas() {
    return Serve() ? std::optional(motion_.Read()) : std::nullopt;
}

std::optional<PtzState> SimulatedDriver::ReadPtz() {
    return Serve() ? std::optional(camera_->head_.State()) : std::nullopt;
}

std::optional<Outputs> SimulatedDriver::ReadOutputs() {
    const auto serving = Serve();
    if (!serving)
        return {};
    Outputs outputs = camera_->outputs_;
    if (outputs.mode == Outputs::kTriggerMode &&
        context_.clock.Steady() - camera_->outputsSetAt_ >= std::chrono::seconds(outputs.triggerSeconds))
        outputs.states = {};
    return outputs;
}

std::optional<std::vector<Detection>> SimulatedDriver::ReadDetections() {
    return Serve() ? std::optional(camera_->analytics_.Detections()) : std::nullopt;
}

std::optional<RemoteDiskInfo> SimulatedDriver::ReadDiskInfo() {
    return Serve() ? camera_->deck_.DiskInfo(context_.clock.Now()) : std::nullopt;
}

std::optional<std::vector<Cgi_EventInfo>> SimulatedDriver::ReadDiskEvents(int disk) {
    return Serve() ? camera_->deck_.Events(disk, context_.clock.Now()) : std::nullopt;
}

std::optional<CardFileSet> SimulatedDriver::ReadCardList() {
    return Serve() ? std::optional(camera_->card_.List()) : std::nullopt;
}

std::optional<QByteArray> SimulatedDriver::ReadCardFile(const QString& name) {
    if (!Serve())
        return {};
    return camera_->card_.Read(name);
}

bool SimulatedDriver::WriteVideo(const VideoSettings& video) {
    const auto serving = Serve();
    if (!serving)
        return false;
    const VideoSettings old = camera_->video_;
    const VideoSettings wanted{video.size ? video.size : old.size, video.format ? video.format : old.format,
                               video.quality ? video.quality : old.quality,
                               video.frameRate ? video.frameRate : old.frameRate};
    if (std::ranges::count(Sizes(), *wanted.size) == 0 || *wanted.frameRate < 1 ||
        *wanted.frameRate > SimOptions::kHighestFrameRate)
        return false;
    camera_->video_ = wanted;
    return Note(true, video);
}

bool SimulatedDriver::WriteImageAdjust(const ImageAdjust& image) {
    const auto serving = Serve();
    const auto isLevel = [](int level) { return level >= 0 && level <= ImageAdjust::kHighest; };
    if (!serving || !isLevel(image.brightness) || !isLevel(image.contrast) || !isLevel(image.saturation) ||
        !isLevel(image.hue))
        return false;
    camera_->image_ = image;
    return Note(true, image);
}

bool SimulatedDriver::WriteCcdOptions(const CcdOptions& options) {
    const auto serving = Serve();
    if (!serving)
        return false;
    camera_->ccd_ = options;
    return Note(true, options);
}

bool SimulatedDriver::WriteMotionAreas(const MotionAreaSet& areas) {
    if (!Serve())
        return false;
    const bool saved = motion_.Write(areas);
    const std::lock_guard lock(camera_->mutex_);
    return Note(saved, areas);
}

bool SimulatedDriver::WritePtz(const PtzCommand& command) {
    return camera_->options_.ptzProtocol != 0 && Serve() &&
           Note(camera_->head_.Take(command, *camera_->video_.size), command);
}

bool SimulatedDriver::WriteDvrKey(const DvrCommand& command) {
    return Serve() && Note(camera_->deck_.Take(command, context_.clock.Now()), command);
}

bool SimulatedDriver::WriteOutputs(const Outputs& outputs) {
    const auto serving = Serve();
    if (!serving)
        return false;
    camera_->outputs_ = outputs;
    camera_->outputsSetAt_ = context_.clock.Steady();
    return Note(true, outputs);
}

// It notes the outputs that come of the switch.
bool SimulatedDriver::SwitchOutputs(const OutputSwitch& states) {
    const auto serving = Serve();
    if (!serving)
        return false;
    Outputs& outputs = camera_->outputs_;
    const bool triggers = outputs.mode == Outputs::kTriggerMode;
    if (triggers)
        outputs.states = {};
    for (size_t index = 0; index < states.states.size(); ++index) {
        if (states.states[index]) {
            outputs.states[index] = *states.states[index];
            outputs.unknown[index] = false;
        }
    }
    camera_->outputsSetAt_ = context_.clock.Steady();
    return Note(true, outputs);
}

bool SimulatedDriver::WriteDetection(const Detection& detection) {
    return Serve() && Note(camera_->analytics_.Write(detection), detection);
}

namespace {

thread_local bool refusedHere = false;  // the last request served on this thread

}  // namespace

std::unique_lock<std::mutex> SimulatedDriver::Serve() {
    std::unique_lock lock(camera_->mutex_);
    const bool released =
        camera_->released_.wait(lock, thread_.get_stop_token(), [this] { return !camera_->held_; });
    refusedHere = false;
    if (!released || !loggedIn_ || !IsConnected(camera_->status_))
        return {};
    if (camera_->refusals_ > 0) {
        --camera_->refusals_;
        refusedHere = true;
        return {};
    }
    return lock;
}

std::optional<QString> SimulatedDriver::LastRefusal() const {
    return refusedHere ? std::optional<QString>("refused by the simulated camera") : std::nullopt;
}

bool SimulatedDriver::Note(bool taken, SimulatedCamera::Request request) {
    if (taken)
        camera_->received_.push_back(std::move(request));
    if (camera_->received_.size() > SimulatedCamera::kMemory)
        camera_->received_.pop_front();
    return taken;
}

std::vector<QSize> SimulatedDriver::Sizes() const {
    return {camera_->options_.size, {320, 240}, {640, 480}, {800, 600}, {1280, 720}, {1920, 1080}};
}

void SimulatedDriver::Run(std::stop_token stop) {
    const SteadyTime opened = RealNow();
    std::optional<Feed> feed;
    Ticks age{};
    for (SteadyTime due = opened; loggedIn_ && SleepUntil(due, stop);) {
        const Ticks before = std::exchange(age, std::chrono::ceil<Ticks>(RealNow() - opened));
        PerformScript(before, age);
        const Shot shot = Advance(age - before);
        if (GetStatus() == LinkStatus::Streaming)
            Send(feed ? *feed : feed.emplace(), shot);
        else
            feed.reset();
        due = std::max(due + Ticks(1s) / *shot.video.frameRate, RealNow());
    }
}

void SimulatedDriver::PerformScript(Ticks from, Ticks to) {
    const Ticks repeat = camera_->options_.repeat;
    for (const SimCue& cue : camera_->options_.script) {
        Ticks time = cue.time;
        if (repeat > 0s && time < from)
            time += (from - time + repeat - Ticks(1)) / repeat * repeat;
        if (time >= from && time < to)
            camera_->Perform(cue);
    }
}

Shot SimulatedDriver::Advance(Ticks span) {
    SimulatedCamera& camera = *camera_;
    const std::lock_guard lock(camera.mutex_);
    camera.head_.Advance(std::chrono::duration<double>(span).count());
    camera.deck_.Advance(span, context_.clock.Now());
    return {.video = camera.video_,
            .scene = camera.options_.scene + camera.deck_.Channel(),
            .sceneTime = camera.deck_.Position(),
            .view = camera.head_.View(*camera.video_.size),
            .blur = camera.head_.Blur(),
            .exposure = camera.head_.Exposure()};
}

void SimulatedDriver::Send(Feed& feed, const Shot& shot) {
    const FileTime now = context_.clock.Now();
    std::vector<FramePtr> frames = feed.Film(shot, now);
    if (audioOn_)
        frames.push_back(feed.Record(shot, now));
    {
        const std::lock_guard lock(camera_->mutex_);
        std::ranges::copy(camera_->analytics_.Watch(feed.People(shot), now), std::back_inserter(frames));
        frames.push_back(camera_->deck_.StatusFrame(now));
        for (const FramePtr& event : std::exchange(camera_->events_, {}))
            frames.push_back(FrameFactor::CreateFrame(event->type, now, event->Data()));
    }
    std::erase(frames, nullptr);
    for (const FramePtr& frame : frames) {
        context_.deliver(frame);
        motion_.Push(frame);
    }
}

}  // namespace kelvo::optolink
