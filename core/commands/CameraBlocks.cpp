#include "core/commands/CameraBlocks.h"

namespace kelvo::VORN_NET {

void Fields(PayloadWriter& writer, const WeeklyPlan& plan) {
    QByteArray text;
    for (const auto& hour : plan.Modes) {
        for (const RecordMode mode : hour)
            text += char(mode);
    }
    writer(text);
}

void Fields(PayloadReader& reader, WeeklyPlan& plan) {
    QByteArray text;
    reader(text);
    reader.Require(text.size() >= WeeklyPlan::kHours * WeeklyPlan::kDays);
    if (!reader.Ok())
        return;
    int index = 0;
    for (auto& hour : plan.Modes) {
        for (RecordMode& mode : hour) {
            mode = RecordMode(text[index++]);
            reader.Require(IsRecordMode(mode));
        }
    }
}

RefreshBlock RefreshBlock::Of(const CameraList& cameras) {
    RefreshBlock block;
    for (int channel = 0; const sys_camera_set& camera : cameras) {
        block.entries.push_back(
            {channel++, camera, ChannelActionsBlock::Of({camera.Detections, camera.AlarmActions})});
    }
    return block;
}

void RefreshBlock::CopyTo(CameraList& cameras) const {
    for (const Entry& entry : entries) {
        sys_camera_set& camera = cameras[entry.channel];
        Carried(camera) = Carried(entry.camera);
        camera.AlarmActions = entry.actions.AlarmActions();
        camera.Detections.clear();
        for (const DetectionBlock& detection : entry.actions.detections)
            detection.CopyTo(cameras[detection.channel].Detections[detection.type]);
    }
}

}  // namespace kelvo::VORN_NET
