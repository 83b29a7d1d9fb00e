#pragma once

#include "core/config/SettingsStore.h"
#include "core/site/ChannelBoard.h"

namespace kelvo {

// Watches the cameras' links: shows each one's status on its pane and logs the changes.
class StatusPoll : public QObject {
    Q_OBJECT

public:
    static constexpr auto kInterval = 3s;

    StatusPoll(const SettingsStore& settings, LiveSource& live, ChannelBoard& board, CLogFileManager& logs)
        : settings_(settings), live_(live), board_(board), logs_(logs) {}

    void PollCameraEvents();
    void Poll(int channel);
    // For a camera that was just made: it counts as not connected, without a word in the log.
    void Reset(int channel);

signals:
    void LinkFailed(int channel, kelvo::LinkStatus status);

private:
    // The text of a channel that is not polled, or nothing when it is.
    std::optional<QString> FixedMessage(int channel) const;
    void Show(int channel, LinkStatus status, const QString& message);

    const SettingsStore& settings_;
    LiveSource& live_;
    ChannelBoard& board_;
    CLogFileManager& logs_;
};

}  // namespace kelvo
