#include "core/storage/pipeline/ChannelEvents.h"

namespace kelvo {
namespace {

using VornStorage::DataByte;

// A people count is a figure of a moment, not a state that begins and ends.
constexpr uint8_t kCountingDetection = 8;

bool IsOn(const tagFrame& event) {
    return DataByte(event, 0) != 0;
}

// A missing or foreign object's or a boundary's start may tell where its object has moved to.
bool TellsObject(const tagFrame& event) {
    constexpr uint8_t kMissingObject = 2, kForeignObject = 3, kBoundary = 7;
    const uint8_t type = DataByte(event, 1);
    return event.type == FrameType::Detection && IsOn(event) && event.Data().size() > 2 &&
           (type == kMissingObject || type == kForeignObject || type == kBoundary);
}

// The end of what `start` began, as the recorder ends an event itself: an input's names the input, and a
// detection's its type.
FramePtr EndOf(const tagFrame& start, FileTime time) {
    const uint8_t off[] = {0, DataByte(start, 1)};
    return FrameFactor::CreateFrame(start.type, std::max(time, start.time),
                                    std::span(off, start.type == FrameType::Motion ? 1 : 2));
}

}  // namespace

bool IsEventState(const tagFrame& event) {
    return event.IsEvent() &&
           !(event.type == FrameType::Detection && DataByte(event, 1) == kCountingDetection);
}

EventSubject SubjectOf(const tagFrame& event) {
    return {event.type, event.type == FrameType::Detection ? DataByte(event, 1) : 0};
}

bool ChannelEvents::Admit(const tagFrame& event) {
    if (!IsEventState(event))
        return true;
    if (event.type == FrameType::Alarm) {
        // Only a frame of two bytes names its input.
        const uint8_t input = event.Data().size() == 2 ? DataByte(event, 1) : 0;
        const bool wasOn = !inputsOn_.empty();
        if (IsOn(event))
            inputsOn_.insert(input);
        else
            inputsOn_.erase(input);
        return wasOn != !inputsOn_.empty();
    }
    const bool changes = IsOn(event) ? on_.insert(SubjectOf(event)).second : on_.erase(SubjectOf(event)) > 0;
    return changes || TellsObject(event);
}

std::optional<VornGOP> ChannelEvents::EndRecorded() {
    if (recorded_.empty() || !lastPicture_)
        return std::nullopt;
    VornGOP ends;
    for (const auto& [subject, start] : recorded_)
        ends.push_back(EndOf(*start, *lastPicture_));
    recorded_.clear();
    return ends;
}

std::optional<VornGOP> ChannelEvents::Dropped(const VornGOP& gop) {
    // Still on: they begin again with the next video that is written.
    for (const auto& [subject, start] : recorded_)
        unrecorded_[subject] = start;
    std::optional<VornGOP> ends = EndRecorded();
    for (const FramePtr& frame : gop) {
        if (!IsEventState(*frame))
            continue;
        if (IsOn(*frame))
            unrecorded_[SubjectOf(*frame)] = frame;
        else
            unrecorded_.erase(SubjectOf(*frame));
    }
    return ends;
}

void ChannelEvents::Written(VornGOP& gop) {
    if (!unrecorded_.empty() && !gop.empty() && gop.front()->IsVideo()) {
        const FileTime start = gop.front()->time;
        auto place = std::next(gop.begin());
        for (const auto& [subject, event] : std::exchange(unrecorded_, {})) {
            MutableFramePtr atStart = FrameFactor::CloneFrame(*event);
            if (!atStart)
                continue;
            atStart->time = start;
            place = std::next(gop.insert(place, std::move(atStart)));
        }
    }
    for (const FramePtr& frame : gop) {
        if (frame->IsVideo())
            lastPicture_ = frame->time;
        else if (IsEventState(*frame) && IsOn(*frame))
            recorded_[SubjectOf(*frame)] = frame;
        else if (IsEventState(*frame))
            recorded_.erase(SubjectOf(*frame));
    }
}

}  // namespace kelvo
