#pragma once

#include "core/foundation/TVornThread.h"
#include "core/site/RecordingSource.h"
#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// What to play. Both ends are included, and `until` lies before `from` when the speed is negative.
struct PlayRequest {
    FileTime from;
    int speed = 1;
    std::optional<FileTime> until;
};

// Reads one channel's recordings into a filter object of its own, staying a little ahead of the screen.
// Calls come from the GUI thread and wait for no disk; each request ends the one before.
class PlayChannelThread : public QObject {
    Q_OBJECT

public:
    enum class IfNothing { KeepPicture, Blank };

    // Without `sound` it is silent.
    PlayChannelThread(RecordingSource& source, int channel, ProcThread& pool, SoundDevices* sound = nullptr);
    ~PlayChannelThread() override;

    const std::shared_ptr<VornFilterObj>& Filter() const { return filter_; }
    // For the requests that follow.
    void SetChannel(int channel) { channel_ = channel; }

    // Fills the paused filter; a PlayGroup or StepFrame brings the pictures to the screen.
    void Start(const PlayRequest& request);
    // Shows the first key frame from `from` to `until`.
    void ShowStill(FileTime from, FileTime until, IfNothing ifNothing);
    // The picture stays.
    void Stop();
    // Everything has been read and shown.
    bool HasEnded() const;

    // Sound plays at speed 1 only. It starts at once, because sound that was read ahead is held.
    void SetAudible(bool audible);

signals:
    // The request has been read to its end. Comes from the reading thread.
    void ReadingEnded();

private:
    struct Job {
        int channel = 0;
        PlayRequest request;
        std::optional<IfNothing> still;
    };

    // Shared with the filter's signal, which may come while this is being destroyed.
    struct Monitor {
        std::mutex mutex;
        std::condition_variable_any changed;
    };

    void Assign(std::optional<Job> job);
    void Execute(const std::stop_token& stop);
    void Run(const Job& job, uint64_t number, const std::stop_token& stop);

    // With the monitor's lock held. HandOver gives false when the job needs no more frames.
    bool HandOver(const Job& job, const FramePtr& frame);
    void HandOverAudio(const FramePtr& frame);
    void Finish(const Job& job);

    RecordingSource& source_;
    int channel_;
    const std::shared_ptr<VornFilterObj> filter_;
    const std::shared_ptr<Monitor> monitor_ = std::make_shared<Monitor>();

    // Under the monitor's lock:
    std::optional<Job> waiting_;
    uint64_t jobNumber_ = 0;
    bool reading_ = false;
    bool foundPicture_ = false;
    FramePtr pastUntil_;  // the first picture past the end, which B frames within it may need
    bool audible_ = false;
    std::deque<FramePtr> heldAudio_;

    TVornThread thread_;
};

}  // namespace kelvo
