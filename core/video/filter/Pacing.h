#pragma once

#include <optional>

#include "core/platform/Clock.h"

namespace kelvo {

// The moment at which a recording's `time` is due. Streams that share one keep step.
struct PlayOrigin {
    FileTime time;
    SteadyTime due;
    int speed = 1;  // not 0; negative runs backwards
};

// Tells when the frames of a recording are due, forwards or backwards. Pictures and sound share one.
class PacingClock {
public:
    // 0 or less: live, everything is due at once. 1: real time. n: n times faster.
    void SetSpeed(int speed);
    bool IsLive() const { return speed_ <= 0; }
    bool IsFast() const { return speed_ > 1; }

    // The first frame asked about is due at once and anchors the clock. In real time the anchor
    // stays, so lateness does not add up; faster, each picture is timed from the one before.
    SteadyTime DueTime(FileTime frameTime, SteadyTime now);
    void PictureShown(FileTime frameTime, SteadyTime now);
    // Live pictures that come in bursts, as those of a stream with B frames do, keep their spacing from
    // the first; one that is late by more than a little starts again, so that no delay adds up.
    SteadyTime LiveDueTime(FileTime frameTime, SteadyTime now);
    // Live sound that goes with such pictures, held back as far as they are, so that the two stay in step.
    SteadyTime LiveSoundDueTime(FileTime frameTime, SteadyTime now) const;
    // Drops the anchor, so that a stream does not try to catch up after a pause.
    void Reset();
    // Until the next Reset, every frame is timed from `origin`, however late the others were.
    void Pin(const PlayOrigin& origin);

private:
    struct Anchor {
        FileTime frameTime;
        SteadyTime due;
    };

    int speed_ = 1;
    std::optional<Anchor> anchor_;
    std::optional<Anchor> liveAnchor_;
    std::optional<PlayOrigin> origin_;
};

// Chooses the live pictures that are worth scaling while frames wait for the decoder: every one with
// fewer than 10 waiting, one in 2 from there, down to one in 100.
class Thinning {
public:
    bool Keeps(int backlog);

private:
    unsigned counter_ = 0;
};

}  // namespace kelvo
