#pragma once

#include "core/config/SettingsStore.h"
#include "core/site/ChannelBoard.h"

namespace kelvo {

// Watches the cameras' links: shows each one's status on its pane and logs the changes, with the
// camera's reason for a failure, and when a camera's events stop coming over a link that stays up, and
// come again. The first attempt of a new link is logged once it has ended, even when
// it ends as the link was counted before it.
class StatusPoll : public QObject {
    Q_OBJECT

public:
    static constexpr auto kInterval = 3s;

    StatusPoll(const SettingsStore& settings, LiveSource& live, ChannelBoard& board, CLogFileManager& logs)
        : settings_(settings),
          live_(live),
          board_(board),
          logs_(logs),
          attempting_(settings.ChannelCount()),
          eventsStopped_(settings.ChannelCount()) {}

    void PollCameraEvents();
    void Poll(int channel) { Take(channel, false); }
    // For a camera that was just made: it counts as not connected, without a word in the log.
    void Reset(int channel);
    // Closes a link that is waited for no longer, after logging what became of its first attempt; after
    // `waitedAll`, one that still runs has had no answer. The closed link is not logged again.
    void GiveUp(int channel, bool waitedAll);

signals:
    void LinkFailed(int channel, kelvo::LinkStatus status);
    // The channel's link has come up, at its first connection or again after a loss.
    void LinkOpened(int channel);

private:
    void Take(int channel, bool waitIsOver);
    void LogEvents(int channel, bool stopped);
    // The text of a channel that is not polled, or nothing when it is.
    std::optional<QString> FixedMessage(int channel) const;
    void Show(int channel, LinkStatus status, const QString& message);

    const SettingsStore& settings_;
    LiveSource& live_;
    ChannelBoard& board_;
    CLogFileManager& logs_;
    std::vector<char> attempting_;     // by channel: the first attempt of the link has not been logged
    std::vector<char> eventsStopped_;  // by channel: logged so, over a link that stayed up
};

}  // namespace kelvo
