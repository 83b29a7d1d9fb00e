#pragma once

#include "core/playback/calendar/PeriodCalendar.h"
#include "core/playback/engine/PlayManager.h"

namespace kelvo {

// What the playback window's controls do, without the window. Commands act on all shown channels, or in
// asynchronous mode on the selected one.
class PlaySession : public QObject {
    Q_OBJECT

public:
    // With a `channelLimit` of 1, a channel's button replaces the channel shown.
    PlaySession(PlayManager& manager, int channelCount, int channelLimit, bool async);

    // The first call opens the first channel. Later ones go to the latest recording, unless several
    // channels are in step.
    void SetPeriods(PeriodCalendar periods);
    const PeriodCalendar& Periods() const { return periods_; }
    // The channels whose recordings the calendar shows.
    PeriodCalendar::Channels CalendarChannels() const;

    bool IsAsync() const { return async_; }
    void SetAsync(bool async);
    // Nothing happens to a further channel when the limit is reached.
    void ToggleChannel(int channel);
    // The split in use turns its page, another one comes back where it stood.
    void ApplySplit(int split);
    void Select(int channel);
    void HideAll();

    // Zero while no time has been chosen.
    FileTime Position() const;
    // The rung of the speed ladder; 1 while paused.
    int DialledSpeed() const { return dialledSpeed_; }

    void Seek(FileTime time);
    void Play(const PlayRequest& request);
    void Play() { Play({Position()}); }
    void ChangeSpeed(bool up);
    void Pause();
    void Step(bool forward);

    // Pauses every channel; Resume lets those that were playing go on.
    void Hold();
    void Resume();

signals:
    // The calendar's channels or their periods have changed.
    void CalendarChanged();
    // A command has changed the position or the dialled speed.
    void Moved();

private:
    std::optional<int> Selected() const { return manager_.Panes().Selected(); }
    int Speed() const;
    void Dial(int speed);
    void ShowPage(int split, int page);
    void SeekLastMinute(int channel);
    void SeekLatest();
    void Rejoin(int speed);

    PlayManager& manager_;
    const int channelCount_;
    const int channelLimit_;
    bool async_;
    bool opened_ = false;
    PeriodCalendar periods_;
    int dialledSpeed_ = 1;
    int lastSplit_ = 0;
    std::map<int, int> pageOfSplit_;
    std::map<int, int> heldSpeeds_;
};

}  // namespace kelvo
