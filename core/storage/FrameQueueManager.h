#pragma once

#include <condition_variable>
#include <mutex>

#include "core/storage/StorageSystem.h"
#include "core/storage/pipeline/ChannelQueue.h"
#include "core/storage/pipeline/RecordingReporter.h"

namespace kelvo {

// The entrance of the recording pipeline: takes every frame of every channel, whatever its recording
// mode, and writes what is to be recorded on a thread of its own.
// Any thread may call it, and only Flush waits for a disk. False means that there is no such channel.
class FrameQueueManager {
public:
    FrameQueueManager(int channelCount, StorageSystem& storage, RecordingCallbacks callbacks = {},
                      const Clock& clock = SystemClock());
    // Writes everything that is due for recording first, the unfinished GOPs too, and ends each event
    // under way at its channel's last recorded picture.
    ~FrameQueueManager();

    bool PushFrame(int channel, FramePtr frame);
    // The channel's stream has broken off. The next begins with its first key frame, and events that
    // come before that begin with it.
    bool EndStream(int channel) {
        return WithQueue(channel, [](ChannelQueue& queue) { queue.EndStream(); });
    }
    // Waits until what is due now, the unfinished GOPs too, is on the disk. Video goes on at a key frame.
    void Flush();

    bool SetScheduleRecord(int channel, bool on) { return Set(channel, &RecordSettings::schedule, on); }
    bool SetMotionRecord(int channel, bool on) { return Set(channel, &RecordSettings::onMotion, on); }
    bool SetAlarmRecord(int channel, bool on) { return Set(channel, &RecordSettings::onAlarm, on); }
    bool SetPreRecordTime(int channel, std::chrono::seconds time) {
        return Set(channel, &RecordSettings::preRecord, time);
    }
    bool SetPostRecordTime(int channel, std::chrono::seconds time) {
        return Set(channel, &RecordSettings::postRecord, time);
    }

    // The next lack of space is reported again.
    void RearmStorageWarning() { reporter_.RearmStorageWarning(); }

private:
    template <class T>
    bool Set(int channel, T RecordSettings::*setting, T value) {
        return WithQueue(channel, [&](ChannelQueue& queue) {
            RecordSettings settings = queue.Settings();
            settings.*setting = value;
            queue.SetSettings(settings);
        });
    }

    bool WithQueue(int channel, const std::function<void(ChannelQueue&)>& change);
    std::vector<std::pair<int, VornGOP>> WaitForDueGOPs(std::stop_token stop);
    void WriteUntilStopped(std::stop_token stop);

    StorageSystem& storage_;
    RecordingReporter reporter_;
    std::mutex mutex_;
    std::condition_variable_any gopDue_;
    std::condition_variable allWritten_;
    bool writing_ = false;
    std::vector<ChannelQueue> queues_;
    TVornThread writer_;
};

}  // namespace kelvo
