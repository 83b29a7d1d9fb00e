#pragma once

#include <deque>

#include "core/storage/pipeline/ChannelEvents.h"
#include "core/storage/pipeline/GopCutter.h"
#include "core/storage/pipeline/RecordDecision.h"

namespace kelvo {

// One channel's way from frames to the GOPs that are to be written. Each GOP is decided on as soon as
// it can be, so a slow disk does not change what is recorded. Not thread-safe.
class ChannelQueue {
public:
    // Held and due GOPs together. A GOP that finds the queue full is lost, except a system GOP.
    static constexpr size_t kMaxGOPs = 128;
    static constexpr uint64_t kMaxBytes = 8 * GopCutter::kMaxBytes;

    explicit ChannelQueue(FileTime start) : decision_(start) {}

    const RecordSettings& Settings() const { return settings_; }
    void SetSettings(const RecordSettings& settings);

    // A marker drops the unfinished GOP and the pre-recording. An event that changes nothing is dropped,
    // and one under way when the channel begins to record begins with what is recorded.
    void Push(FramePtr frame);
    // Ends the stream: the unfinished GOP is decided on like any other.
    void Finish();
    // The same where the camera's stream has broken off and another is to follow.
    void EndStream();
    // Nothing is to follow: the unfinished GOP is decided on, what is held as pre-recording is not
    // written, and what the recording holds as under way ends at its last picture.
    void Close();

    bool HasDue() const { return !due_.empty(); }
    bool TakeDroppedEvent() { return cutter_.TakeDroppedEvent(); }
    std::optional<VornGOP> TakeDue();

private:
    bool IsFull() const;
    void Add(std::optional<VornGOP> gop);
    void Decide();
    void Drop(const VornGOP& gop);
    void Write(VornGOP gop);

    RecordSettings settings_;
    GopCutter cutter_;
    // The unfinished GOP has frames from scheduled recording, and is written even if that ends first.
    bool scheduled_ = false;
    RecordDecision decision_;
    ChannelEvents events_;
    std::deque<VornGOP> held_;  // the pre-recording, and whatever waits behind it
    std::deque<VornGOP> due_;
};

}  // namespace kelvo
