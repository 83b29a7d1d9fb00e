#include "core/storage/pipeline/RecordDecision.h"

namespace kelvo {
namespace {

using VornStorage::DataByte;

bool IsMotion(const tagFrame& frame) {
    return frame.type == FrameType::Motion || (frame.type == FrameType::Detection && DataByte(frame, 1) == 1);
}

bool IsAlarm(const tagFrame& frame) {
    return frame.type == FrameType::Alarm;
}

}  // namespace

void RecordDecision::Observe(const tagFrame& frame) {
    latest_ = frame.time.Floor(1ms);
    if (!IsMotion(frame) && !IsAlarm(frame))
        return;
    Trigger& trigger = IsAlarm(frame) ? alarm_ : motion_;
    trigger.active = DataByte(frame, 0) != 0;
    if (!trigger.active)
        trigger.ended = latest_;
}

RecordDecision::Verdict RecordDecision::Decide(const VornGOP& gop, const RecordSettings& settings) const {
    const FrameType first = gop.front()->type;
    if (settings.schedule || first == FrameType::System || first == FrameType::Marker ||
        (settings.onMotion && motion_.Covers(gop, settings.postRecord, IsMotion)) ||
        (settings.onAlarm && alarm_.Covers(gop, settings.postRecord, IsAlarm)))
        return Verdict::Write;
    // When the clock is set back, a GOP from the future must not block the queue until its time comes.
    const int64_t age = (latest_ - gop.back()->time) / 1s;
    return std::abs(age) > settings.preRecord.count() ? Verdict::Drop : Verdict::Hold;
}

bool RecordDecision::Trigger::Covers(const VornGOP& gop, std::chrono::seconds postRecord,
                                     bool (*isOwnFrame)(const tagFrame&)) const {
    const FileTime last = gop.back()->time;
    return active || last <= ended || last - ended < postRecord ||
           std::ranges::any_of(gop, [&](const FramePtr& frame) { return isOwnFrame(*frame); });
}

}  // namespace kelvo
