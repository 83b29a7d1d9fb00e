#pragma once

#include <QTimer>

#include "core/config/SettingsStore.h"
#include "core/site/ChannelBoard.h"
#include "core/storage/FrameQueueManager.h"

namespace kelvo {

// Feeds the recording pipeline in the mode that each frame's time calls for, and keeps the recording
// lamps. Record and Flush may be called on any thread, the rest on the GUI thread.
class RecordingControl : public QObject {
    Q_OBJECT

public:
    RecordingControl(const SettingsStore& settings, StorageSystem& storage, ChannelBoard& board,
                     CLogFileManager& logs, const Clock& clock);

    void Record(int channel, FramePtr frame);
    void EndStream(int channel) { queues_.EndStream(channel); }
    // Waits until all that is to be recorded so far is on the disk.
    void Flush() { queues_.Flush(); }

    bool IsManual() const { return manual_; }
    void SetManual(bool on);
    // Takes over the times of pre- and post-recording.
    void ApplySettings(int channel);

signals:
    void StorageFull();

private:
    struct Channel {
        std::mutex mutex;
        RecordMode mode = RecordMode::None;
        QTimer lamp;  // runs while the lamp is lit
    };

    RecordingCallbacks Callbacks(CLogFileManager& logs);
    RecordMode ModeAt(int channel, FileTime time) const;
    void LightLamp(int channel, int ticks);

    const SettingsStore& settings_;
    ChannelBoard& board_;
    std::atomic<bool> manual_ = false;
    std::vector<Channel> channels_;
    FrameQueueManager queues_;
};

}  // namespace kelvo
