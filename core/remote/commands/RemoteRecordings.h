#pragma once

#include "core/remote/commands/PlaybackStream.h"

namespace kelvo::VORN_NET {

// The recordings of the connected recorder. Several cursors may read one channel; they then take turns,
// which is slower. The cursors go before this does.
class RemoteRecordings : public RecordingSource {
public:
    explicit RemoteRecordings(CClientControl& control);

    // Up to a minute old. The periods of detections do not travel: there are none.
    std::optional<VornResultList> Periods(int channel, RecordKind kind) override;
    void ForgetPeriods() override { periods_.Set({}); }
    std::optional<std::vector<RecordEvent>> Events(int channel, FileTime from, FileTime to,
                                                   FrameType type) override;
    // Gives system, video and audio frames. Null for a channel that the recorder lacks.
    std::unique_ptr<RecordingCursor> OpenCursor(int channel) override;

private:
    struct KnownPeriods {
        RecordPeriodTable table;
        std::chrono::steady_clock::time_point expiry;
    };

    bool Exists(int channel) const { return channel >= 0 && channel < control_.ChannelCount(); }

    CClientControl& control_;
    std::deque<PlaybackStream> streams_;
    Snapshot<KnownPeriods> periods_;
    QObject context_;
};

}  // namespace kelvo::VORN_NET
