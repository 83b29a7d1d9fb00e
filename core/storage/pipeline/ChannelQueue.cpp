#include "core/storage/pipeline/ChannelQueue.h"

namespace kelvo {

using VornStorage::IsSystemGOP;

void ChannelQueue::SetSettings(const RecordSettings& settings) {
    settings_ = settings;
    Decide();
}

void ChannelQueue::Push(FramePtr frame) {
    if (frame->IsEvent() && !events_.Admit(*frame))
        return;
    if (frame->type == FrameType::Marker) {
        std::erase_if(held_, [this](const VornGOP& gop) {
            if (IsSystemGOP(gop))
                return false;
            Drop(gop);
            return true;
        });
    }
    decision_.Observe(*frame);
    Add(cutter_.Push(std::move(frame)));
    scheduled_ |= settings_.schedule;
}

void ChannelQueue::Finish() {
    Add(cutter_.Finish());
}

void ChannelQueue::EndStream() {
    Add(cutter_.EndStream());
}

void ChannelQueue::Close() {
    Finish();
    for (const VornGOP& gop : std::exchange(held_, {}))
        Drop(gop);
    if (std::optional<VornGOP> ends = events_.EndRecorded())
        due_.push_back(std::move(*ends));
}

std::optional<VornGOP> ChannelQueue::TakeDue() {
    if (due_.empty())
        return std::nullopt;
    VornGOP gop = std::move(due_.front());
    due_.pop_front();
    return gop;
}

bool ChannelQueue::IsFull() const {
    uint64_t bytes = 0;
    for (const std::deque<VornGOP>* gops : {&held_, &due_}) {
        for (const VornGOP& gop : *gops)
            bytes += VornStorage::BodySize(gop);
    }
    return held_.size() + due_.size() >= kMaxGOPs || bytes >= kMaxBytes;
}

void ChannelQueue::Add(std::optional<VornGOP> gop) {
    const bool full = gop && IsFull();
    const bool scheduled = gop && std::exchange(scheduled_, false);  // then nothing is held before it
    if (gop && (!full || IsSystemGOP(*gop))) {
        // Without its system frame the video that follows could not be played. Of two in a row one will do.
        std::deque<VornGOP>& newest = held_.empty() ? due_ : held_;
        if (full && IsSystemGOP(newest.back()))
            newest.pop_back();
        if (scheduled)
            Write(std::move(*gop));
        else
            held_.push_back(std::move(*gop));
    } else if (gop) {
        Drop(*gop);
    }
    Decide();
}

void ChannelQueue::Decide() {
    for (; !held_.empty(); held_.pop_front()) {
        const RecordDecision::Verdict verdict = decision_.Decide(held_.front(), settings_);
        if (verdict == RecordDecision::Verdict::Hold)
            return;
        if (verdict == RecordDecision::Verdict::Write)
            Write(std::move(held_.front()));
        else
            Drop(held_.front());
    }
}

// The ends that this makes are written however full the queue is: they are few, and without them the
// store would hold an event without an end.
void ChannelQueue::Drop(const VornGOP& gop) {
    if (std::optional<VornGOP> ends = events_.Dropped(gop))
        due_.push_back(std::move(*ends));
}

void ChannelQueue::Write(VornGOP gop) {
    events_.Written(gop);
    due_.push_back(std::move(gop));
}

}  // namespace kelvo
