#pragma once

#include "core/playback/engine/PaneArrangement.h"
#include "core/playback/engine/PlayGroup.h"

namespace kelvo {

// The playback engine: the shown channels, each playing on its own or all in step. The selected one is
// heard. Use it on the GUI thread; calls return at once, and the pictures follow.
class PlayManager : public QObject {
    Q_OBJECT

public:
    PlayManager(RecordingSource& source, ProcThread& pool, SoundDevices* sound = nullptr);

    const PaneArrangement& Panes() const { return panes_; }
    // Channels that leave are stopped, and so is synchronised play when the shown channels change.
    void Arrange(const std::function<void(PaneArrangement&)>& change);
    const std::shared_ptr<VornFilterObj>& Filter(int channel) { return Channel(channel).thread.Filter(); }

    // Shows the first key frame from `time` to the end of its hour; without one the picture stays.
    void SeekChannel(int channel, FileTime time);
    void PlayChannel(int channel, const PlayRequest& request);
    // To the next picture, and to the key frame before.
    void StepForward(int channel) { Step(channel, 1, GetPosition(channel)); }
    void StepBackward(int channel) { Step(channel, -1, GetPosition(channel)); }
    void PauseChannel(int channel);

    // The same for all shown channels together. A seek blanks those that have no picture.
    void SyncSeek(FileTime time);
    void SyncPlay(const PlayRequest& request);
    void SyncStepForward() { SyncStep(1); }
    void SyncStepBackward() { SyncStep(-1); }
    void StopAll();
    // Stops every channel and drops its picture and position: for when the recordings are replaced.
    void BlankAll();

    // 0 when it stands still.
    int GetSpeed(int channel) const;
    // Of the picture shown; zero without one.
    FileTime GetChannelTime(int channel) const;
    // The time last asked for, until a new picture shows; then that picture's. Zero before either.
    FileTime GetPosition(int channel) const;
    // The common time of the synchronised operations; zero before the first.
    FileTime GetSyncTime() const;

signals:
    void Arranged();
    void SelectionChanged();

private:
    struct PlayObj {
        PlayChannelThread thread;
        std::unique_ptr<PlayGroup> play;
        int stepDirection = 0;  // of the frames that wait in the paused filter
        FileTime target;
        FileTime pictureBeforeTarget;
    };

    PlayObj& Channel(int channel);
    PlayChannelThread& Aim(int channel, FileTime target);
    void Step(int channel, int direction, FileTime fallback);
    void SyncStep(int direction);
    void EndSyncPlay();

    RecordingSource& source_;
    ProcThread& pool_;
    SoundDevices* const sound_;
    PaneArrangement panes_;
    std::map<int, std::unique_ptr<PlayObj>> channels_;
    std::unique_ptr<PlayGroup> syncPlay_;
    FileTime syncTime_;
    std::optional<int> stepLeader_;  // whose picture gives the common time while stepping
};

}  // namespace kelvo
