#pragma once

#include <condition_variable>
#include <deque>

#include "core/commands/PlaybackBlocks.h"
#include "core/remote/commands/CClientControl.h"
#include "core/site/RecordingSource.h"

namespace kelvo::VORN_NET {

// The one playback of a channel's connection. Its readers take turns: it passes to another one only when
// all the frames that were asked for have come. Thread-safe.
class PlaybackStream {
public:
    static constexpr int kCredit = 60;

    // What has come for one reader. Only the stream touches it.
    struct Inbox {
        std::deque<FramePtr> frames;
        std::optional<ReadResult::Kind> ending;  // End or Error, behind the frames
    };

    PlaybackStream(CClientControl& control, int channel) : control_(control), channel_(channel) {}

    // Starts a playback for `inbox`, unless the stream stays another reader's for some moments. The first
    // credit is `extraCredit` frames more than the later ones.
    void Open(Inbox& inbox, const PlayVideoRequest& request, int extraCredit);
    // Waits some moments at most, and renews the credit. Nothing when the inbox is empty and has no
    // playback: it was never opened, or another reader has had the stream since.
    std::optional<ReadResult> Take(Inbox& inbox);
    // Ends the inbox's playback and empties it.
    void Close(Inbox& inbox);

    // From the network thread.
    void OnFrame(const FramePtr& frame);
    void OnEnd();

private:
    using Lock = std::unique_lock<std::mutex>;

    void Grant(Lock& lock, int credit);
    void Finish(ReadResult::Kind ending);
    void FailIfSilent(bool isConnected);

    CClientControl& control_;
    const int channel_;

    std::mutex mutex_;  // never held during a call of control_
    std::condition_variable changed_;
    Inbox* owner_ = nullptr;
    bool isSwitching_ = false;  // the owner is opening or closing
    int credit_ = 0;            // the frames that are yet to come
    std::chrono::steady_clock::time_point lastHeard_;
};

}  // namespace kelvo::VORN_NET
