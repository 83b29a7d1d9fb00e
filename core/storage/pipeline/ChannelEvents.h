#pragma once

#include <map>
#include <optional>
#include <set>

#include "core/storage/VornGOP.h"

namespace kelvo {

// What an event's start and its end have in common: its kind, and for a detection its type. A channel's
// alarm is one, whichever of its inputs is on.
using EventSubject = std::pair<FrameType, uint8_t>;
EventSubject SubjectOf(const tagFrame& event);
// A start or an end, as opposed to a figure of a moment, such as a people count.
bool IsEventState(const tagFrame& event);

// How one channel's events stand, as its recording is to hold them. Not thread-safe.
class ChannelEvents {
public:
    // False where a motion, an alarm or a detection changes nothing: a start of what is on that tells no
    // object's place, an end of what is off, or an input that goes on or off while another stays on. Such a
    // frame is not to be recorded.
    bool Admit(const tagFrame& event);

    // Each GOP once, in the order of the stream, as it is dropped or to be written. An event under way whose
    // start was dropped, as its channel did not record then, begins with the next video that is written:
    // a copy of its start joins that GOP behind its first frame, with that frame's time.
    // A GOP dropped behind a written one means that the channel has stopped recording: what the recording
    // holds as under way ends at its last picture, by the ends that are returned, to be written in a GOP
    // of their own, and begins again with the next video written while it is still on. So no recording
    // holds an event without an end, nor one that spans a time without video.
    [[nodiscard]] std::optional<VornGOP> Dropped(const VornGOP& gop);
    void Written(VornGOP& gop);
    // Nothing more is to be written: the ends of what the recording holds as under way, at its last picture.
    [[nodiscard]] std::optional<VornGOP> EndRecorded();

private:
    std::set<uint8_t> inputsOn_;
    std::set<EventSubject> on_;
    std::map<EventSubject, FramePtr> recorded_;  // begun in what was written, and not ended there
    std::map<EventSubject, FramePtr> unrecorded_;
    std::optional<FileTime> lastPicture_;  // of what was written
};

}  // namespace kelvo
