#pragma once

#include "core/storage/VornGOP.h"

namespace kelvo {

struct RecordSettings {
    bool schedule = false;  // record everything
    bool onMotion = false;
    bool onAlarm = false;
    std::chrono::seconds preRecord{};
    std::chrono::seconds postRecord{};
};

// Decides for one channel which GOPs are recorded. It follows the frames' times, not a clock.
class RecordDecision {
public:
    enum class Verdict { Write, Hold, Drop };

    // Motion and alarm count as having ended at `start`.
    explicit RecordDecision(FileTime start)
        : motion_{.ended = start}, alarm_{.ended = start}, latest_(start) {}

    // Every frame of the channel, as it arrives.
    void Observe(const tagFrame& frame);
    // Hold: young enough to become the pre-recording of an event that has yet to start.
    Verdict Decide(const VornGOP& gop, const RecordSettings& settings) const;

private:
    struct Trigger {
        bool Covers(const VornGOP& gop, std::chrono::seconds postRecord,
                    bool (*isOwnFrame)(const tagFrame&)) const;

        bool active = false;
        FileTime ended;
    };

    Trigger motion_;
    Trigger alarm_;
    FileTime latest_;
};

}  // namespace kelvo
