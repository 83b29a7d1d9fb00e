#pragma once

#include "core/site/LiveSource.h"

namespace kelvo {

// What a camera says in a motion, alarm or detection frame.
struct EventReport {
    ChannelEvent event;
    std::optional<AreaRect> object;  // that crossed a boundary, appeared or went missing
    int countIn = 0;
    int countOut = 0;

    // Nothing when the frame is no event, is too short for its kind or names an unknown detection.
    static std::optional<EventReport> From(int channel, const tagFrame& frame);

    bool IsCount() const;
    // What a detection changes on the pane.
    OSDParam Overlay() const;
};

}  // namespace kelvo
