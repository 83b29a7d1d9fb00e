#pragma once

#include <mutex>
#include <set>

#include "core/config/SettingsStore.h"
#include "core/site/ChannelBoard.h"
#include "core/site/EventReport.h"

namespace kelvo {

// The recorder's reaction to an event: marks, overlay, log line, presets, and the calls for sound,
// pop-up and mail. GUI thread only.
class EventHandler : public QObject {
    Q_OBJECT

public:
    EventHandler(const SettingsStore& settings, LiveSource& live, ChannelBoard& board, CLogFileManager& logs);

    // Whether the report changes how the channel's motion, inputs and detections stand, as a camera that is
    // subscribed to again tells again what is on. One that does not is of no use to anybody, unless it tells
    // where a detected object now is. Any thread.
    bool IsChange(const EventReport& report);
    // A motion or input that begins while it is on, or ends while it is off, changes nothing.
    void Handle(const EventReport& report);
    // Raises the actions of "Video Loss" where the status calls for them, and ends the channel's events,
    // which its camera no longer can. Returns the frames that end them in the recording.
    std::vector<FramePtr> HandleLinkFailure(int channel, LinkStatus status, FileTime now);
    // Ends the channel's events, as at a lost link, a new camera or the stop, with a log line for each one
    // under way: one that is still on when its camera tells it again begins anew, with its line.
    std::vector<FramePtr> EndEvents(int channel, FileTime now);
    // Whether an alarm input or a detection has begun and not yet ended.
    bool IsAlarmOn(int channel) const { return !running_.at(channel).alarms.empty(); }

signals:
    void MailDue(int channel, kelvo::FileTime time, const QString& text);
    void PeopleCounted(int channel, int in, int out);

private:
    struct Running {
        bool motion = false;
        std::vector<ChannelEvent> alarms;  // the inputs and detections begun and not ended, in order
    };
    using Subject = std::pair<EventKind, int>;

    void Mark(const ChannelEvent& event);
    void Log(const ChannelEvent& event);
    void Act(const ChannelEvent& event, const QString& mailText);
    void SendPresets(const QString& steps);

    const SettingsStore& settings_;
    LiveSource& live_;
    ChannelBoard& board_;
    CLogFileManager& logs_;
    std::vector<Running> running_;
    std::mutex toldMutex_;
    std::vector<std::set<Subject>> told_;  // what is on, as reports have passed IsChange
};

}  // namespace kelvo
