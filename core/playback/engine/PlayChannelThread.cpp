#include "core/playback/engine/PlayChannelThread.h"

#include "core/playback/engine/PlaySpeed.h"

namespace kelvo {
namespace {

constexpr int kFramesAhead = 50;
// A decoder that reorders pictures gives up the first only when more have followed.
constexpr int kCopiesOfAStill = 3;

}  // namespace

PlayChannelThread::PlayChannelThread(RecordingSource& source, int channel, ProcThread& pool,
                                     SoundDevices* sound)
    : source_(source), channel_(channel), filter_(std::make_shared<VornFilterObj>(pool, sound)) {
    const auto wake = [monitor = monitor_] {
        const std::scoped_lock lock(monitor->mutex);
        monitor->changed.notify_one();
    };
    connect(filter_.get(), &VornFilterObj::Progressed, filter_.get(), wake, Qt::DirectConnection);
    thread_ = TVornThread("PlayChannelThread", [this](const std::stop_token& stop) { Execute(stop); });
}

PlayChannelThread::~PlayChannelThread() {
    Stop();
}

void PlayChannelThread::Start(const PlayRequest& request) {
    Assign(Job{channel_, request});
}

void PlayChannelThread::ShowStill(FileTime from, FileTime until, IfNothing ifNothing) {
    Assign(Job{channel_, {.from = from, .until = until}, ifNothing});
}

void PlayChannelThread::Stop() {
    Assign(std::nullopt);
}

void PlayChannelThread::Assign(std::optional<Job> job) {
    const std::scoped_lock lock(monitor_->mutex);
    filter_->Stop();
    if (job && job->request.speed > 0)
        filter_->SkipUntil(job->request.from);
    heldAudio_.clear();
    waiting_ = job;
    ++jobNumber_;
    reading_ = job.has_value();
    foundPicture_ = false;
    pastUntil_.reset();
    monitor_->changed.notify_one();
}

bool PlayChannelThread::HasEnded() const {
    const std::scoped_lock lock(monitor_->mutex);
    return !reading_ && filter_->IsDrained();
}

void PlayChannelThread::SetAudible(bool audible) {
    const std::scoped_lock lock(monitor_->mutex);
    if (std::exchange(audible_, audible) == audible)
        return;
    filter_->FlushAudio();
    const FileTime reached = filter_->NextPictureTime().value_or(filter_->GetLastFrameTime());
    for (const FramePtr& frame : heldAudio_) {
        if (audible && frame->time >= reached)
            filter_->PushFrame(frame);
    }
}

void PlayChannelThread::Execute(const std::stop_token& stop) {
    std::unique_lock lock(monitor_->mutex);
    while (monitor_->changed.wait(lock, stop, [this] { return waiting_.has_value(); })) {
        const Job job = *std::exchange(waiting_, std::nullopt);
        const uint64_t number = jobNumber_;
        lock.unlock();
        Run(job, number, stop);
        lock.lock();
    }
}

void PlayChannelThread::Run(const Job& job, uint64_t number, const std::stop_token& stop) {
    const std::unique_ptr<RecordingCursor> cursor = source_.OpenCursor(job.channel);
    const int speed = job.request.speed;
    if (cursor)
        cursor->Seek(job.request.from, job.still ? ReadMode::KeyFrames : ReadModeOf(speed), speed);

    const auto mayGoOn = [&] {
        return number != jobNumber_ || filter_->GetQueueSizes().video < kFramesAhead;
    };
    for (;;) {
        const ReadResult read = cursor ? cursor->Read() : ReadResult{ReadResult::Kind::Error};
        std::unique_lock lock(monitor_->mutex);
        if (!monitor_->changed.wait(lock, stop, mayGoOn) || number != jobNumber_)
            return;
        if (read.kind != ReadResult::Kind::Pending && !(read.frame && HandOver(job, read.frame)))
            return Finish(job);
    }
}

bool PlayChannelThread::HandOver(const Job& job, const FramePtr& frame) {
    const auto& [from, speed, until] = job.request;
    if (frame->type == FrameType::System)
        filter_->PushFrame(frame);
    else if (frame->type == FrameType::Audio && speed == 1 && !job.still && frame->time >= from)
        HandOverAudio(frame);
    if (!frame->IsVideo())
        return true;
    const bool keyFramesOnly = job.still || ReadModeOf(speed) != ReadMode::AllFrames;
    if (until && (speed > 0 ? frame->time > *until : frame->time < *until)) {
        // The B frames that follow the first picture past the end are shown before it: they need it.
        if (speed < 0 || keyFramesOnly || pastUntil_)
            return false;
        pastUntil_ = frame;
        return true;
    }

    const bool isEarly = speed > 0 ? frame->time < from : frame->time > from;
    if (keyFramesOnly && (isEarly || !frame->IsKey()))
        return true;
    foundPicture_ = true;
    if (pastUntil_)
        filter_->PushFrame(std::exchange(pastUntil_, nullptr));
    for (int copy = 0; copy < (job.still ? kCopiesOfAStill : 1); ++copy)
        filter_->PushFrame(frame);
    return !job.still;
}

void PlayChannelThread::HandOverAudio(const FramePtr& frame) {
    if (audible_)
        filter_->PushFrame(frame);
    if (std::ssize(heldAudio_) == VornFilterObj::kMaxQueuedFrames)
        heldAudio_.pop_front();
    heldAudio_.push_back(frame);
}

void PlayChannelThread::Finish(const Job& job) {
    reading_ = false;
    // The last pictures of a stream with B frames are still in the decoder.
    filter_->DrainVideo();
    if (job.still && foundPicture_)
        filter_->StepFrame();
    else if (job.still == IfNothing::Blank)
        filter_->Blank();
    emit ReadingEnded();
}

}  // namespace kelvo
