#pragma once

#include <map>
#include <set>

#include "core/storage/VornGOP.h"

namespace kelvo {

// What an event's start and its end have in common: its kind, and for a detection its type. A channel's
// alarm is one, whichever of its inputs is on.
using EventSubject = std::pair<FrameType, uint8_t>;
EventSubject SubjectOf(const tagFrame& event);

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
    void Dropped(const VornGOP& gop);
    void Written(VornGOP& gop);

private:
    std::set<uint8_t> inputsOn_;
    std::set<EventSubject> on_;
    std::map<EventSubject, FramePtr> unrecorded_;
};

}  // namespace kelvo
