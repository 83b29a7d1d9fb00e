#include "core/local/live/RecordingControl.h"

#include "core/site/ChannelLine.h"

namespace kelvo {

RecordingControl::RecordingControl(const SettingsStore& settings, StorageSystem& storage, ChannelBoard& board,
                                   CLogFileManager& logs, const Clock& clock)
    : settings_(settings),
      board_(board),
      channels_(settings.ChannelCount()),
      queues_(settings.ChannelCount(), storage, Callbacks(logs), clock) {
    for (int channel = 0; channel < std::ssize(channels_); ++channel) {
        QTimer& lamp = channels_[channel].lamp;
        lamp.setSingleShot(true);
        connect(&lamp, &QTimer::timeout, this,
                [=, this] { board_.Set(channel, &ChannelState::recording, false); });
        ApplySettings(channel);
    }
}

RecordingCallbacks RecordingControl::Callbacks(CLogFileManager& logs) {
    return {
        .recorded =
            [this](int channel, int ticks) {
                QMetaObject::invokeMethod(this, [=, this] { LightLamp(channel, ticks); });
            },
        .storageFull = [this] { QMetaObject::invokeMethod(this, &RecordingControl::StorageFull); },
        .writeFailed =
            [&logs](int channel, StorageError error) {
                logs.WriteLog(LogKind::System, ChannelLine(channel, StorageErrorText(error)));
            },
        .eventDropped =
            [&logs](int channel) {
                logs.WriteLog(LogKind::System,
                              ChannelLine(channel,
                                          "An event before the first picture was not recorded, as "
                                          "too many waited for it"));
            },
    };
}

void RecordingControl::Record(int channel, FramePtr frame) {
    const RecordMode mode = ModeAt(channel, frame->time);
    const std::lock_guard lock(channels_[channel].mutex);
    if (std::exchange(channels_[channel].mode, mode) != mode) {
        const bool both = mode == RecordMode::MotionAndEvent;
        queues_.SetScheduleRecord(channel, mode == RecordMode::Normal);
        queues_.SetMotionRecord(channel, both || mode == RecordMode::Motion);
        queues_.SetAlarmRecord(channel, both || mode == RecordMode::Event);
    }
    queues_.PushFrame(channel, std::move(frame));
}

RecordMode RecordingControl::ModeAt(int channel, FileTime time) const {
    if (manual_)
        return RecordMode::Normal;
    return RecordModeAt(settings_.Camera(channel)->Scheduale, settings_.Schedules()->at(channel), time);
}

void RecordingControl::SetManual(bool on) {
    manual_ = on;
    if (on)
        return queues_.RearmStorageWarning();
    for (int channel = 0; channel < std::ssize(channels_); ++channel)
        board_.Set(channel, &ChannelState::recording, false);
}

void RecordingControl::ApplySettings(int channel) {
    const auto camera = settings_.Camera(channel);
    queues_.SetPreRecordTime(channel, std::chrono::seconds(camera->AlarmRec ? camera->PreRec : 0));
    queues_.SetPostRecordTime(channel, std::chrono::seconds(camera->AlarmRec ? camera->PostRec : 0));
}

void RecordingControl::LightLamp(int channel, int ticks) {
    channels_[channel].lamp.start(ticks * kIndicatorTick);
    board_.Set(channel, &ChannelState::recording, !settings_.Camera(channel)->HideCam);
}

}  // namespace kelvo
