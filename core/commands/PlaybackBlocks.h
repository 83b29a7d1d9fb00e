#pragma once

#include "core/protocol/CommandPayload.h"
#include "core/storage/StorageTypes.h"

namespace kelvo::VORN_NET {

// Follows a playback's last frame, with the channel.
inline constexpr char kPlaybackEndNotice[] = "AckStopPlayBackData";

// Of "SetPlayVideo_New" and "MinClick_Action", behind the channel.
struct PlayVideoRequest {
    int speed = 1;  // above 0 forward, else backward by key frames
    FileTime start;
    bool keyFramesOnly = false;
    bool withAudio = true;
};

void Fields(auto& io, MaybeConst<PlayVideoRequest> auto& request) {
    io(request.speed, request.start, request.keyFramesOnly, request.withAudio);
}

// Of "SetAlarmSearch", behind the channel.
struct AlarmSearchRequest {
    FileTime from;
    FileTime to;
    FrameType kind = VornStorage::kMotionAndAlarm;
};

void Fields(auto& io, MaybeConst<AlarmSearchRequest> auto& request) {
    io(request.from, request.to, request.kind);
}

struct AlarmSearchResults {
    std::vector<RecordEvent> events;
};

void Fields(auto& io, MaybeConst<RecordEvent> auto& event) {
    SystemTime time = event.time.ToSystemTime();
    io(time, event.state);
    if constexpr (!std::is_const_v<std::remove_reference_t<decltype(event)>>)
        event.time = time.ToFileTime();
}

void Fields(auto& io, MaybeConst<AlarmSearchResults> auto& results) {
    io(Counted(results.events));
}

// A single frame within an answer.
struct FrameBlock {
    uint32_t length = 0;
    FrameType type{};
    FileTime time;
    QByteArray data;

    static std::optional<FrameBlock> Of(const FramePtr& frame) {
        if (!frame)
            return std::nullopt;
        return FrameBlock{frame->length, frame->type, frame->time, ToByteArray(frame->Data())};
    }
};

void Fields(auto& io, MaybeConst<FrameBlock> auto& frame) {
    io(frame.length, frame.type, frame.time, frame.data);
}

// Of "AckRecTimeList": all channels' periods of video, then of motion, then of alarm inputs.
struct RecordPeriodTable {
    struct List {
        int channel = 0;
        RecordKind kind = RecordKind::Video;
        VornResultList periods;
    };
    std::vector<List> lists;

    static RecordPeriodTable ForChannels(int count) {
        RecordPeriodTable table;
        for (const RecordKind kind : {RecordKind::Video, RecordKind::Motion, RecordKind::Alarm}) {
            for (int channel = 0; channel < count; ++channel)
                table.lists.push_back({channel, kind});
        }
        return table;
    }
};

void Fields(auto& io, MaybeConst<RecordPeriod> auto& period) {
    io(period.start, period.stop);
}

void Fields(auto& io, MaybeConst<RecordPeriodTable> auto& table) {
    for (auto& list : table.lists)
        io(list.channel, list.kind, Counted(list.periods));
}

}  // namespace kelvo::VORN_NET
