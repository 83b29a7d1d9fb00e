#pragma once

#include <deque>
#include <stop_token>

#include "core/platform/Status.h"
#include "core/site/RecordingSource.h"

namespace kelvo {

// A stretch of one channel's recordings, both ends included.
struct RecordSpan {
    int channel = 0;
    FileTime start;
    FileTime stop;

    bool operator==(const RecordSpan&) const = default;
};

// Reads the system, video and audio frames of a span. The video begins with the key frame that the
// span's first picture needs, which may lie before the start; the sound with the frame that holds the
// sound of that instant. Never on the GUI thread.
class SpanReader {
public:
    SpanReader(RecordingSource& source, const RecordSpan& span, std::stop_token stop);

    // Waits for a slow source. Null at the end, after a stop request and after a failure.
    FramePtr Next();
    // A failure when the source broke off.
    Status Outcome() const { return outcome_; }

private:
    FramePtr Read();
    void ReadLeadIn();

    const RecordSpan span_;
    const std::stop_token stop_;
    std::unique_ptr<RecordingCursor> cursor_;  // null from the end on
    std::deque<FramePtr> leadIn_;
    FramePtr beyond_;       // the first picture after the end
    FramePtr afterBeyond_;  // a picture within the span that came after it
    Status outcome_ = Status::Ok();
};

// What a user is told when the recordings cannot be had.
Status RecordingsUnavailable();

}  // namespace kelvo
