#include "core/video/filter/VornFilterObj.h"

#include "core/video/filter/DetectGeometry.h"

namespace kelvo {
namespace {

SteadyTime Now() {
    return std::chrono::steady_clock::now();
}

bool HasRaggedBorder(const StreamInfo& stream) {
    constexpr int kVideoServerKinds[] = {90, 91, 92, 99};
    return std::ranges::count(kVideoServerKinds, stream.sourceKind) > 0;
}

template <class T>
T TakeFirst(std::deque<T>& queue) {
    T first = std::move(queue.front());
    queue.pop_front();
    return first;
}

}  // namespace

VornFilterObj::VornFilterObj(ProcThread& pool, SoundDevices* sound, Purpose purpose)
    : pool_(pool),
      purpose_(purpose),
      analysis_(purpose == Purpose::Search),
      videoJob_(pool.AddJob([this] { return VideoJob(); })),
      audioJob_(pool.AddJob([this] { return AudioJob(); })) {
    if (sound)
        sound_.emplace(*sound);
}

VornFilterObj::~VornFilterObj() {
    pool_.RemoveJobs(videoJob_);
    pool_.RemoveJobs(audioJob_);
}

bool VornFilterObj::PushFrame(FramePtr frame) {
    if (!frame)
        return false;
    const std::scoped_lock lock(mutex_);
    if (frame->IsVideo())
        return Enqueue(videoQueue_, std::move(frame), videoJob_);
    if (frame->type == FrameType::Audio)
        return sound_ && Enqueue(audioQueue_, std::move(frame), audioJob_);
    return PushSystemFrame(std::move(frame));
}

bool VornFilterObj::PushSystemFrame(FramePtr frame) {
    const auto stream = StreamInfo::From(*frame);
    if (!stream || stream == lastPushedStream_ || !Picture::IsValidSize(stream->PictureSize()) ||
        !Enqueue(videoQueue_, std::move(frame), videoJob_))
        return false;
    lastPushedStream_ = stream;
    if (sound_ && sound_->Open(stream->audio))
        audioQueue_.clear();
    return true;
}

bool VornFilterObj::Enqueue(std::deque<FramePtr>& queue, FramePtr frame, ProcThread::JobId job) {
    if (std::ssize(queue) >= kMaxQueuedFrames)
        return false;
    queue.push_back(std::move(frame));
    if (queue.size() == 1)
        pool_.Wake(job);
    return true;
}

VornFilterObj::QueueSizes VornFilterObj::GetQueueSizes() const {
    const std::scoped_lock lock(mutex_);
    return {int(videoQueue_.size()), int(audioQueue_.size())};
}

bool VornFilterObj::IsDrained() const {
    const std::scoped_lock lock(mutex_);
    return videoQueue_.empty() && !busy_ && !pending_ && !picturesReady_;
}

void VornFilterObj::Control(const std::function<void()>& change) {
    const std::scoped_lock lock(mutex_);
    change();
    pool_.Wake(videoJob_);
    if (!audioQueue_.empty())
        pool_.Wake(audioJob_);
}

void VornFilterObj::SetSpeed(int speed) {
    Control([&] { clock_.SetSpeed(speed); });
}

void VornFilterObj::Pause() {
    Control([&] {
        paused_ = true;
        clock_.Reset();
    });
}

void VornFilterObj::Resume() {
    Control([&] { paused_ = false; });
}

void VornFilterObj::ResumeAt(const PlayOrigin& origin) {
    Control([&] {
        std::erase_if(audioQueue_, [&](const FramePtr& frame) { return frame->time < origin.time; });
        clock_.Pin(origin);
        paused_ = false;
    });
}

void VornFilterObj::SkipUntil(FileTime time) {
    Control([&] { skipUntil_ = time; });
}

void VornFilterObj::StepFrame() {
    Pause();
    Control([&] { ++pendingSteps_; });
}

void VornFilterObj::Stop() {
    Pause();
    Control([&] { pendingSteps_ = 0; });
    Flush();
}

void VornFilterObj::DrainVideo() {
    const std::scoped_lock lock(mutex_);
    Enqueue(videoQueue_, nullptr, videoJob_);
}

void VornFilterObj::FlushVideo() {
    // The queue goes first, so that a busy decoder lets go of its lock after this one frame.
    Control([&] {
        std::erase_if(videoQueue_, [](const FramePtr& frame) { return !frame || frame->IsVideo(); });
    });
    const std::scoped_lock lock(decodeMutex_);
    decoder_.Flush();
    inFlight_.clear();
    Control([&] {
        picturesReady_ = false;
        pending_.reset();
        prepared_.reset();
        skipUntil_.reset();
        clock_.Reset();
    });
}

void VornFilterObj::FlushAudio() {
    const std::scoped_lock lock(mutex_);
    audioQueue_.clear();
    if (sound_)
        sound_->Reset();
}

void VornFilterObj::Flush() {
    FlushVideo();
    FlushAudio();
}

FileTime VornFilterObj::GetLastFrameTime() const {
    const std::scoped_lock lock(mutex_);
    return shown_.time;
}

std::optional<FileTime> VornFilterObj::NextPictureTime() const {
    const std::scoped_lock lock(mutex_);
    return pending_ ? std::optional(pending_->time) : std::nullopt;
}

QSize VornFilterObj::VideoSize() const {
    const std::scoped_lock lock(mutex_);
    return videoSize_;
}

void VornFilterObj::AttachWindow(DisplayTarget& target, const View& view) {
    const bool wasNeeded = IsVideoNeeded();
    if (drawer_.AddTarget(target, view))
        Control([&] { Redraw(); });
    if (!wasNeeded && IsVideoNeeded())
        emit VideoNeedChanged(true);
}

void VornFilterObj::RemoveDisplayWindow(DisplayTarget& target) {
    const bool wasNeeded = IsVideoNeeded();
    drawer_.RemoveTarget(target);
    if (wasNeeded && !IsVideoNeeded())
        emit VideoNeedChanged(false);
}

bool VornFilterObj::IsVideoNeeded() const {
    return drawer_.HasTargets() || analysis_.IsRunning();
}

void VornFilterObj::Blank() {
    Control([&] {
        shown_ = {};
        Redraw();
    });
}

void VornFilterObj::SetMaskRegions(const PrivacyMasks& masks) {
    Control([&] {
        retouch_.masks = masks;
        Redraw();
    });
}

void VornFilterObj::SetEnhancement(const Enhancement& enhancement) {
    Control([&] {
        retouch_.enhancement = enhancement;
        Redraw();
    });
}

Enhancement VornFilterObj::GetEnhancement() const {
    const std::scoped_lock lock(mutex_);
    return retouch_.enhancement;
}

QImage VornFilterObj::SnapshotToBitmap() const {
    std::unique_lock lock(mutex_);
    const Picture picture = shown_.picture;
    lock.unlock();
    return ToBitmap(picture);
}

Status VornFilterObj::SaveSnapshotJpeg(const QString& path, const SnapshotCaptions& captions,
                                       int quality) const {
    return SaveCaptionedJpeg(SnapshotToBitmap(), path, captions, quality);
}

void VornFilterObj::SetAnalyzer(std::unique_ptr<PictureAnalyzer> analyzer) {
    const bool wasNeeded = IsVideoNeeded();
    {
        const std::scoped_lock lock(decodeMutex_);
        analysis_.SetAnalyzer(std::move(analyzer));
        Control([&] {
            detectStates_.clear();
            ++redraws_;
        });
    }
    if (wasNeeded != IsVideoNeeded())
        emit VideoNeedChanged(!wasNeeded);
}

void VornFilterObj::ApplyDetectSettings(const DetectionMap& settings) {
    const bool wasNeeded = IsVideoNeeded();
    {
        const std::scoped_lock lock(decodeMutex_);
        analysis_.SetSettings(settings);
        Control([&] {
            detectStates_.clear();
            ++redraws_;
        });
        emit OverlayChanged(DetectOverlay(settings));
    }
    if (wasNeeded != IsVideoNeeded())
        emit VideoNeedChanged(!wasNeeded);
}

DetectionMap VornFilterObj::DetectSettings() const {
    const std::scoped_lock lock(decodeMutex_);
    return analysis_.Settings();
}

void VornFilterObj::SetFastMode(bool on) {
    const std::scoped_lock lock(decodeMutex_);
    analysis_.SetActive(on && purpose_ == Purpose::Search);
    Control([&] { ++redraws_; });
}

void VornFilterObj::SetSearchFlag(bool on) {
    Control([&] {
        retouch_.showChangedBlocks = on;
        ++redraws_;
    });
}

void VornFilterObj::SetDetectInterval(std::chrono::milliseconds interval) {
    if (interval > 0ms)
        Control([&] { detectInterval_ = interval; });
}

void VornFilterObj::ResetDetector(DetectType type) {
    const std::scoped_lock lock(decodeMutex_);
    analysis_.ResetDetector(type);
}

void VornFilterObj::ResetAlarms() {
    const std::scoped_lock lock(decodeMutex_);
    analysis_.ResetAlarms();
}

std::optional<Receive_Detect_State> VornFilterObj::PopDetectState() {
    const std::scoped_lock lock(mutex_);
    if (detectStates_.empty())
        return std::nullopt;
    if (std::ssize(detectStates_) == kMaxDetectStates)
        pool_.Wake(videoJob_);
    return TakeFirst(detectStates_);
}

int VornFilterObj::GetDetectStateCount() const {
    const std::scoped_lock lock(mutex_);
    return int(detectStates_.size());
}

VornFilterObj::FrameCallback VornFilterObj::SetFrameCallback(FrameCallback callback) {
    const std::scoped_lock lock(decodeMutex_);
    return std::exchange(frameCallback_, std::move(callback));
}

// One run decodes at most one frame, so that the streams take turns on the pool.
ProcThread::NextRun VornFilterObj::VideoJob() {
    const QSize sizeBefore = VideoSize();
    const bool decoded = DecodeNext();
    if (const QSize size = VideoSize(); size != sizeBefore)
        emit VideoSizeChanged(size);
    const bool displayed = DisplayNext();
    PrepareNext();

    std::unique_lock lock(mutex_);
    busy_ = false;
    const SteadyTime now = Now();
    const ProcThread::NextRun next = MayDecode() ? now : PendingDueTime(now);
    lock.unlock();
    if (decoded || displayed)
        emit Progressed();
    return next;
}

bool VornFilterObj::MayDecode() const {
    const bool searchMustWait =
        purpose_ == Purpose::Search && analysis_.IsRunning() && std::ssize(detectStates_) >= kMaxDetectStates;
    // Live, the newest picture wins, but for those of a stream with B frames, which come in bursts.
    const bool newestWins = clock_.IsLive() && !reorders_;
    return (!videoQueue_.empty() || picturesReady_) && (!pending_ || newestWins) && !searchMustWait;
}

bool VornFilterObj::DecodeNext() {
    const std::scoped_lock decodeLock(decodeMutex_);
    std::unique_lock lock(mutex_);
    if (!MayDecode())
        return false;
    busy_ = true;
    const int backlog = int(videoQueue_.size());
    // The pictures that a frame or a drain brought out go first, one a run.
    if (picturesReady_) {
        lock.unlock();
        TakeDecoded(backlog);
        return true;
    }
    const FramePtr frame = TakeFirst(videoQueue_);
    if (!frame) {
        decoder_.Drain();
    } else if (const auto stream = StreamInfo::From(*frame)) {
        decoder_.Open(*stream);
        borderCrop_ = HasRaggedBorder(*stream);
        videoSize_ = stream->PictureSize();
    } else {
        lock.unlock();
        if (decoder_.Push(*frame)) {
            inFlight_.push_back(frame);
            if (inFlight_.size() > kMostFramesInFlight)
                inFlight_.pop_front();
        }
        TakeDecoded(backlog);
        return true;
    }
    picturesReady_ = decoder_.HasPicture();
    return true;
}

// With B frames a picture comes out some frames after its own, which the analyzer and a search's
// verdicts need.
FramePtr VornFilterObj::TakeOwnFrame(FileTime time) {
    const auto own =
        std::ranges::find_if(inFlight_, [time](const FramePtr& frame) { return frame->time == time; });
    if (own == inFlight_.end())
        return FrameFactor::CreateFrame(FrameType::Predicted, time, {});
    FramePtr frame = *own;
    inFlight_.erase(own);
    return frame;
}

void VornFilterObj::TakeDecoded(int backlog) {
    const auto decoded = decoder_.TakePicture();
    if (!decoded) {
        const std::scoped_lock lock(mutex_);
        picturesReady_ = false;
        return;
    }
    const Picture& picture = decoded->picture;
    const FramePtr frame = TakeOwnFrame(decoded->frameTime);
    AnalysisResult analysed = analysis_.Run(picture, frame);
    if (analysed.overlay != OSDParam{})
        emit OverlayChanged(analysed.overlay);
    if (frameCallback_)
        std::ranges::for_each(analysed.events, frameCallback_);

    const std::scoped_lock lock(mutex_);
    picturesReady_ = decoder_.HasPicture();
    reorders_ = decoder_.ReordersPictures();
    videoSize_ = picture.Size();
    QueueVerdicts(std::move(analysed.states));
    if (skipUntil_ && decoded->time < *skipUntil_)
        return;
    skipUntil_.reset();
    if (IsWorthShowing(backlog)) {
        pending_ = {picture, decoded->time, borderCrop_, std::move(analysed.changedBlocks)};
        ++pendingNumber_;
    }
}

void VornFilterObj::QueueVerdicts(std::vector<Receive_Detect_State> verdicts) {
    // Only a search reads the frame of a verdict; a viewer holding them would keep its last
    // thousand frames alive.
    if (purpose_ == Purpose::Viewing)
        std::ranges::for_each(verdicts, [](Receive_Detect_State& verdict) { verdict.Frame.reset(); });
    std::ranges::move(verdicts, std::back_inserter(detectStates_));
    while (purpose_ == Purpose::Viewing && std::ssize(detectStates_) > kMaxDetectStates)
        detectStates_.pop_front();
}

bool VornFilterObj::IsWorthShowing(int backlog) {
    if (!analysis_.IsRunning() || detectInterval_ == 0ms)
        return !clock_.IsLive() || thinning_.Keeps(backlog);
    const SteadyTime now = Now();
    if (now < nextAnalysedShow_ && pendingSteps_ == 0)
        return false;
    nextAnalysedShow_ = now + detectInterval_;
    return true;
}

ProcThread::NextRun VornFilterObj::PendingDueTime(SteadyTime now) {
    if (!pending_ || (paused_ && pendingSteps_ == 0))
        return std::nullopt;
    if (paused_)
        return now;
    return clock_.IsLive() && reorders_ ? clock_.LiveDueTime(pending_->time, now)
                                        : clock_.DueTime(pending_->time, now);
}

bool VornFilterObj::DisplayNext() {
    std::unique_lock lock(mutex_);
    const SteadyTime now = Now();
    const ProcThread::NextRun due = PendingDueTime(now);
    const bool isNew = due && *due <= now;
    std::optional<Prepared> prepared;
    if (isNew) {
        busy_ = true;
        prepared = std::exchange(prepared_, std::nullopt);
        shown_ = *std::exchange(pending_, std::nullopt);
        pendingSteps_ = std::max(pendingSteps_ - 1, 0);
        clock_.PictureShown(shown_.time, now);
        if (paused_ || clock_.IsFast())
            DropSoundBefore(shown_.time);
    }
    if (!std::exchange(needsRedraw_, false) && !isNew)
        return false;
    const bool isPrepared = IsCurrent(prepared);
    const DecodedPicture picture = shown_;
    Retouch retouch = retouch_;
    lock.unlock();

    if (isPrepared) {
        drawer_.Deliver(std::move(prepared->deliveries));
    } else {
        retouch.showChangedBlocks &= analysis_.IsRunning();
        drawer_.Render(picture, retouch);
    }
    if (isNew)
        emit PictureShown(picture.time);
    return isNew;
}

// Only while the picture waits for its time: a live one is due as soon as it is decoded.
void VornFilterObj::PrepareNext() {
    std::unique_lock lock(mutex_);
    if (!pending_ || clock_.IsLive() || IsCurrent(prepared_))
        return;
    const DecodedPicture picture = *pending_;
    Retouch retouch = retouch_;
    Prepared prepared{pendingNumber_, redraws_, {}};
    lock.unlock();

    retouch.showChangedBlocks &= analysis_.IsRunning();
    prepared.deliveries = drawer_.Prepare(picture, retouch);
    lock.lock();
    prepared_ = std::move(prepared);
}

// With `mutex_` held: made for the picture that waits, or waited last, and for what is shown now.
bool VornFilterObj::IsCurrent(const std::optional<Prepared>& prepared) const {
    return prepared && prepared->pendingNumber == pendingNumber_ && prepared->redraws == redraws_;
}

void VornFilterObj::Redraw() {
    needsRedraw_ = true;
    ++redraws_;
}

// Sound that steps or fast play have passed would never fall due, or would set the clock back.
void VornFilterObj::DropSoundBefore(FileTime time) {
    const auto isPassed = [time](const FramePtr& frame) { return frame->time < time; };
    if (std::erase_if(audioQueue_, isPassed) > 0)
        pool_.Wake(audioJob_);
}

ProcThread::NextRun VornFilterObj::AudioJob() {
    const std::scoped_lock lock(mutex_);
    const SteadyTime now = Now();
    while (!paused_ && !audioQueue_.empty()) {
        const FileTime time = audioQueue_.front()->time;
        const SteadyTime due =
            clock_.IsLive() && reorders_ ? clock_.LiveSoundDueTime(time, now) : clock_.DueTime(time, now);
        if (due > now)
            return due;
        sound_->Play(*TakeFirst(audioQueue_), now);
    }
    return sound_->CloseWhenIdle(now);
}

}  // namespace kelvo
