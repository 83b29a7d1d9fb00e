#pragma once

#include <atomic>
#include <functional>
#include <map>

#include "core/platform/Clock.h"
#include "core/storage/StorageError.h"
#include "core/storage/VornGOP.h"

namespace kelvo {

// These run on the recording thread, which waits for them: post to the window, never show it here.
struct RecordingCallbacks {
    // A GOP was written. The channel's recording mark is to stay lit for this many indicator ticks.
    std::function<void(int channel, int ticks)> recorded = [](int, int) {};
    // Time for Text::TheMountedSpaceIsFull. It comes again only after the warning was armed anew.
    std::function<void()> storageFull = [] {};
    // A GOP was lost. Repeats of the same error on the channel are not reported.
    std::function<void(int channel, StorageError error)> writeFailed = [](int, StorageError) {};
    // An event that waited for the stream's first key frame was dropped, as too many did. This one runs
    // on the thread that pushed the frame.
    std::function<void(int channel)> eventDropped = [](int) {};
};

constexpr auto kIndicatorTick = 500ms;

// Turns the results of writes into callbacks.
class RecordingReporter {
public:
    RecordingReporter(RecordingCallbacks callbacks, const Clock& clock)
        : callbacks_(std::move(callbacks)), clock_(clock) {}

    // A write that succeeds more than 10 s after the warning arms it anew.
    void Report(int channel, const VornGOP& gop, StorageError result);
    // Any thread may call these.
    void RearmStorageWarning() { warningAllowed_ = true; }
    void ReportDroppedEvent(int channel) const { callbacks_.eventDropped(channel); }

private:
    const RecordingCallbacks callbacks_;
    const Clock& clock_;
    std::atomic<bool> warningAllowed_ = true;
    SteadyTime warningTime_;
    std::map<int, StorageError> lastResults_;
};

}  // namespace kelvo
