#include "core/storage/pipeline/ChannelEvents.h"

namespace kelvo {
namespace {

using VornStorage::DataByte;

// A people count is a figure of a moment, not a state that begins and ends.
constexpr uint8_t kCountingDetection = 8;

bool IsState(const tagFrame& event) {
    return event.IsEvent() &&
           !(event.type == FrameType::Detection && DataByte(event, 1) == kCountingDetection);
}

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

}  // namespace

EventSubject SubjectOf(const tagFrame& event) {
    return {event.type, event.type == FrameType::Detection ? DataByte(event, 1) : 0};
}

bool ChannelEvents::Admit(const tagFrame& event) {
    if (!IsState(event))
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

void ChannelEvents::Dropped(const VornGOP& gop) {
    for (const FramePtr& frame : gop) {
        if (!IsState(*frame))
            continue;
        if (IsOn(*frame))
            unrecorded_[SubjectOf(*frame)] = frame;
        else
            unrecorded_.erase(SubjectOf(*frame));
    }
}

void ChannelEvents::Written(VornGOP& gop) {
    if (unrecorded_.empty() || gop.empty() || !gop.front()->IsVideo())
        return;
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

}  // namespace kelvo
