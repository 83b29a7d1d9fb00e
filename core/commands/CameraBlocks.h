#pragma once

#include "core/commands/DetectionBlocks.h"
#include "core/commands/OutputBlock.h"
#include "core/config/CameraFields.h"
#include "core/protocol/CommandTable.h"

namespace kelvo::VORN_NET {

// A channel's settings travel in blocks. Each holds a whole record, of which only the fields that `Of`
// names count, and knows the requests that read and write it.
template <class Block>
void CopyBlock(const Block& block, ChannelSettings& settings) {
    Block::Of(settings) = Block::Of(block.settings);
}

void Fields(auto& io, MaybeConst<SwitchedArea> auto& area) {
    io(area.Enabled, area.Rect);
}

void Fields(auto& io, MaybeConst<brand_info> auto& brand) {
    io(brand.Number, brand.FirstText, brand.SecondText);
}

void Fields(auto& io, MaybeConst<ReservedCameraValues> auto& reserved) {
    io(reserved.FirstFlags, reserved.FirstNumbers, reserved.SecondFlags, reserved.SecondNumbers);
}

struct GeneralBlock {
    static constexpr Command kGet = Command::GetCameraSet_General;
    static constexpr Command kSet = Command::SetCameraSet_General;
    ChannelSettings settings;

    static auto Source(auto& c) {
        return std::tie(c.EnableCam, c.CameraType, c.AttachedCh, c.Name, c.IP, c.HttpPort, c.VideoStream,
                        c.Account, c.Password, c.Tag);
    }
    static auto Options(auto& c) {
        return std::tie(c.HideCam, c.PlayIFrameOnly, c.OriginalSize, c.RecAudio, c.AlarmRec, c.PreRec,
                        c.PostRec, c.ShowTag, c.ShowTime, c.ShowDate, c.Continuous);
    }
    static auto Of(auto& s) {
        auto& c = s.camera;
        return std::tuple_cat(Source(c), std::tie(c.Resolution), Options(c),
                              std::tie(c.CompressionR, c.VideoFormat, c.FrameRate, c.Reserved),
                              fields::Image(c), OutputBlock::Reactions(c), std::tie(c.Brand, c.MaskRect));
    }
};

struct MaskBlock {
    static constexpr Command kSet = Command::SetCameraSet_Mask;
    ChannelSettings settings;

    static auto Of(auto& s) { return std::tie(s.camera.MaskRect); }
};

template <class Block>
requires MaybeConst<Block, GeneralBlock> || MaybeConst<Block, MaskBlock>
void Fields(auto& io, Block& block) {
    std::apply(io, Block::Of(block.settings));
}

struct ScheduleBlock {
    static constexpr Command kGet = Command::GetCameraSet_Schedual;
    static constexpr Command kSet = Command::SetCameraSet_Schedual;
    ChannelSettings settings;

    static auto Of(auto& s) { return std::tie(s.camera.Scheduale, s.periods); }
};

constexpr bool IsRecordMode(RecordMode mode) {
    return mode >= RecordMode::None && mode <= RecordMode::MotionAndEvent;
}

// A text of one byte for each day of each hour. Further bytes are ignored.
void Fields(PayloadWriter& writer, const WeeklyPlan& plan);
void Fields(PayloadReader& reader, WeeklyPlan& plan);

void Fields(auto& io, MaybeConst<certain_scheduale_time> auto& period) {
    io(period.StartTime, period.StopTime, period.RecMode);
    io.Require(IsRecordMode(period.RecMode) && period.StartTime.ticks >= 0 && period.StopTime.ticks >= 0);
}

void Fields(auto& io, MaybeConst<ScheduleBlock> auto& block) {
    io(block.settings.camera.Scheduale, Counted(block.settings.periods));
}

// Values that have no meaning here, but that clients send and expect back.
struct ReservedMotionValues {
    bool flag = false;
    std::array<int, std::tuple_size_v<MotionAreaSet>> ofAreas{};
    int last = 0;
};

// The answer has the channel's CameraType behind it.
struct MotionBlock {
    static constexpr Command kGet = Command::GetCameraSet_Motion;
    static constexpr Command kSet = Command::SetCameraSet_Motion;
    ChannelSettings settings;
    ReservedMotionValues reserved;

    static auto Of(auto& s) { return std::tie(s.motionAreas); }
};

void Fields(auto& io, MaybeConst<MotionBlock> auto& block) {
    io(block.reserved.flag);
    for (size_t index = 0; auto& area : block.settings.motionAreas)
        io(area.enabled, area.rect, area.sensitivity, block.reserved.ofAreas[index++]);
    io(block.reserved.last);
}

// The answer has the channel's CameraType behind it.
struct PtzBlock {
    static constexpr Command kGet = Command::GetCameraSet_PTZ;
    static constexpr Command kSet = Command::SetCameraSet_PTZ;
    ChannelSettings settings;

    static auto Line(auto& c) {
        return std::tie(c.DeviceID, c.PTZProtocol, c.Port, c.BaudRate, c.Speed, c.Continuous, c.PatrolTimer,
                        c.PatrolInterval);
    }
    static auto Of(auto& s) {
        return std::tuple_cat(Line(s.camera), std::tie(s.presetNames, s.camera.AlarmPointPreset));
    }
};

void Fields(auto& io, MaybeConst<PtzBlock> auto& block) {
    std::apply(io, PtzBlock::Line(block.settings.camera));
    io(std::span(block.settings.presetNames).subspan(1), block.settings.camera.AlarmPointPreset);
}

// Of "ServerReqRefreshCameraSet_General": for every channel, the general settings that no camera has to
// be asked for, the alarm inputs' actions and the detections.
struct RefreshBlock {
    struct Entry {
        int channel = 0;
        sys_camera_set camera;
        ChannelActionsBlock actions;
    };
    std::vector<Entry> entries;

    static RefreshBlock ForChannels(int count) { return {std::vector<Entry>(count)}; }
    static RefreshBlock Of(const CameraList& cameras);
    // `cameras` has a record for each entry.
    void CopyTo(CameraList& cameras) const;

    static auto Carried(auto& c) {
        return std::tuple_cat(GeneralBlock::Source(c), GeneralBlock::Options(c), OutputBlock::Reactions(c),
                              std::tie(c.Brand, c.MaskRect));
    }
};

void Fields(auto& io, MaybeConst<RefreshBlock> auto& block) {
    const auto exists = [&](int channel) { return channel >= 0 && channel < std::ssize(block.entries); };
    for (auto& entry : block.entries) {
        io(entry.channel);
        std::apply(io, RefreshBlock::Carried(entry.camera));
        io(entry.actions);
        io.Require(exists(entry.channel) &&
                   std::ranges::all_of(entry.actions.detections, exists, &DetectionBlock::channel));
    }
}

// One of the lists into which the settings point.
struct ChoiceBlock {
    QStringList entries;
};

void Fields(auto& io, MaybeConst<ChoiceBlock> auto& block) {
    io(Counted(block.entries));
}

inline constexpr std::pair<Command, QStringList CameraCapabilities::*> kChoiceLists[] = {
    {Command::GetCameraSetResolutionList, &CameraCapabilities::resolutions},
    {Command::GetCameraSetQualityList, &CameraCapabilities::qualities},
    {Command::GetCameraSetVideoFormatList, &CameraCapabilities::videoFormats},
    {Command::GetCameraSetFrameRateList, &CameraCapabilities::frameRates},
    {Command::GetCameraSetPTZList, &CameraCapabilities::ptzProtocols},
};

// The PTZ protocol of a channel's camera, as the bit of its row; 0 for none.
struct PtzSupportBlock {
    uint32_t protocol = 0;
};

void Fields(auto& io, MaybeConst<PtzSupportBlock> auto& block) {
    io(block.protocol);
}

void Fields(auto& io, MaybeConst<SensitivityInfo> auto& info) {
    io(info.areaCount, info.minimum, info.maximum);
}

// The detections that run in a camera. They travel without channel and actions.
struct DeviceDetectBlock {
    std::vector<DetectionBlock> detections;
};

void Fields(auto& io, MaybeConst<DeviceDetectBlock> auto& block) {
    auto count = int32_t(block.detections.size());
    io(count);
    io.Repeat(count, block.detections, [&](auto& detection) { DetectionRule(io, detection); });
}

}  // namespace kelvo::VORN_NET
