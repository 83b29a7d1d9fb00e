#pragma once

namespace kelvo {

// Which controls a program offers. Windows ask this, never which program they are in.
// A program names what it has: Features{.talkBack = true, ...}.
struct Features {
    // Live windows
    bool talkBack = false;
    bool customPtzCommands = false;
    bool secondLiveWindow = false;

    // Playback
    bool smartSearch = false;
    bool videoList = false;
    bool cardPlayer = false;
};

}  // namespace kelvo
