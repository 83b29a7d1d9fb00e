#include "core/optolink/MotionWatch.h"

#include "core/analytics/BlockComparer.h"
#include "core/codec/VideoDecoder.h"
#include "core/optolink/EventFrames.h"
#include "core/optolink/Sleep.h"

namespace kelvo::optolink {
namespace {

constexpr size_t kLongestQueue = 90;
constexpr auto kComparisonInterval = 200ms;
constexpr auto kMotionLingers = 2s;
constexpr int kBlockSize = 4;

bool IsWatched(const MotionArea& area) {
    return area.enabled && !area.rect.IsEmpty();
}

// The higher the sensitivity, the fainter and the smaller the change that counts.
MotionSearchParam ParametersFor(const MotionArea& area) {
    const int dullness = MotionAreaFile::kLimits.maximum - area.sensitivity;
    const auto toBlocks = [](int edge) { return (edge + kBlockSize - 1) / kBlockSize; };
    return {.blockSize = kBlockSize,
            .regions = {{area.rect.Left / kBlockSize, area.rect.Top / kBlockSize, toBlocks(area.rect.Right),
                         toBlocks(area.rect.Bottom)}},
            .sensitivity = 5 + 2 * dullness,
            .threshold = dullness / 3};
}

// Compares a few pictures a second of one stream, on the reference grid.
class Detector {
public:
    Detector(VideoCodec codec, const MotionAreaSet& areas) : codec_(codec), decoder_(codec) {
        for (const MotionArea& area : areas) {
            if (IsWatched(area))
                comparers_.emplace_back().SetMotionSearchParams(ParametersFor(area));
        }
    }

    bool ShowsMotion(const tagFrame& frame) {
        const bool due = std::chrono::abs(frame.time - lastCompared_) >= kComparisonInterval;
        if (!due && codec_ == VideoCodec::MotionJpeg)
            return false;
        const Picture picture = decoder_.Decode(frame.Data());
        if (!due || !picture)
            return false;

        lastCompared_ = frame.time;
        const Picture small =
            scaler_.Scale(picture, {kReferenceWidth, kReferenceHeight}, PixelFormat::Yuv420);
        if (!small)
            return false;
        for (BlockComparer& comparer : comparers_)
            comparer.CompareFrame(small.PlaneAt(0));
        return std::ranges::any_of(comparers_, &BlockComparer::HasMotion);
    }

private:
    VideoCodec codec_;
    VideoDecoder decoder_;
    Scaler scaler_;
    std::vector<BlockComparer> comparers_;
    FileTime lastCompared_;
};

}  // namespace

MotionWatch::MotionWatch(const LinkContext& context)
    : context_(context),
      areas_(context.motionAreas.Load(context.channel)),
      thread_("motion watch", [this](std::stop_token stop) { Run(stop); }) {}

MotionState MotionWatch::Read() const {
    const std::lock_guard lock(mutex_);
    return {areas_, MotionAreaFile::kLimits};
}

bool MotionWatch::Write(const MotionAreaSet& areas) {
    if (!context_.motionAreas.Save(context_.channel, areas))
        return false;
    const MotionAreaSet saved = context_.motionAreas.Load(context_.channel);

    const std::lock_guard lock(mutex_);
    areas_ = saved;
    queue_.clear();
    needsKeyFrame_ = startAnew_ = true;
    return true;
}

void MotionWatch::Push(const FramePtr& frame) {
    const std::lock_guard lock(mutex_);
    if (const auto info = StreamInfo::From(*frame)) {
        codec_ = info->codec;
        queue_.clear();
        needsKeyFrame_ = startAnew_ = true;
    }
    if (!frame->IsVideo() || std::ranges::none_of(areas_, IsWatched))
        return;

    if (queue_.size() >= kLongestQueue) {
        queue_.clear();
        needsKeyFrame_ = true;
    }
    if (needsKeyFrame_ && !frame->IsKey())
        return;
    needsKeyFrame_ = false;
    queue_.push_back(frame);
    queued_.notify_one();
}

void MotionWatch::Run(std::stop_token stop) {
    std::optional<Detector> detector;
    bool moving = false;
    SteadyTime motionEnds;

    const auto nextFrame = [&]() -> FramePtr {
        std::unique_lock lock(mutex_);
        const auto hasFrame = [this] { return !queue_.empty(); };
        if (!(moving ? queued_.wait_until(lock, stop, motionEnds, hasFrame)
                     : queued_.wait(lock, stop, hasFrame)))
            return nullptr;
        if (std::exchange(startAnew_, false))
            detector.emplace(codec_, areas_);
        const FramePtr frame = queue_.front();
        queue_.pop_front();
        return frame;
    };
    const auto report = [&](bool on) {
        if (std::exchange(moving, on) != on)
            context_.deliver(MotionFrame(context_.clock.Now(), on));
    };

    while (!stop.stop_requested()) {
        if (const FramePtr frame = nextFrame(); frame && detector->ShowsMotion(*frame))
            motionEnds = RealNow() + kMotionLingers;
        report(RealNow() < motionEnds);
    }
    report(false);
}

}  // namespace kelvo::optolink
