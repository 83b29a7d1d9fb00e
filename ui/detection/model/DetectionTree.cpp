#include "ui/detection/model/DetectionTree.h"

#include "core/foundation/Edits.h"
#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

using enum DetectType;

constexpr DetectType kDetectorKinds[] = {NormalMotion, MissingObj,  ForeignObj, LossFocus,
                                         Occlusion,    Redirection, Counting};
// Following objects is costly: this many such detections in all channels together.
constexpr int kMaxTrackingDetections = 2;

bool TracksObjects(const DetectionNode& node) {
    return node.record.Type == Boundary || node.record.Type == Counting || node.record.Type == ObjectTracking;
}

}  // namespace

QString AlarmInput::Caption() const {
    return UiText(Text::Ch) + QString(" %1 - DI%2").arg(channel + 1).arg(number);
}

QString DetectionNode::Caption() const {
    if (record.Type == Alarm)
        return AlarmInput{record.Channel, record.AlarmNum}.Caption();
    return TranslateItem(DetectTypeName(record.Type)) + (record.FromDevice ? " (Device)" : "");
}

ChannelDetections MergedDetections(const ChannelDetections& base, const ChannelDetections& edited,
                                   ChannelDetections stored) {
    // Within a detection, and within an input's actions, each setting on its own.
    const auto takeActions = [](const ActionMap& was, const ActionMap& wanted, ActionMap& kept) {
        TakeEditedKeys(was, wanted, kept);
    };
    TakeEditedKeys(base.detections, edited.detections, stored.detections,
                   [&](const detect_info& was, const detect_info& wanted, detect_info& kept) {
                       TakeEachEdit(detect_info::Settings(was), detect_info::Settings(wanted),
                                    detect_info::Settings(kept));
                       takeActions(was.Actions, wanted.Actions, kept.Actions);
                   });
    TakeEditedKeys(base.alarmActions, edited.alarmActions, stored.alarmActions, takeActions);
    return stored;
}

DetectionTree::DetectionTree(const CameraList& cameras) {
    for (int channel = 0; channel < std::ssize(cameras); ++channel) {
        const sys_camera_set& camera = cameras[channel];
        if (!camera.EnableCam)
            continue;
        stored_[channel] = {camera.Detections, camera.AlarmActions};
        if (camera.CameraType != CameraKind::Normal)
            continue;
        Root& root =
            roots_.emplace_back(channel, UiText(Text::Ch) + QString::number(channel + 1) + ':' + camera.Tag);
        for (auto& [type, record] : stored_[channel].detections) {
            record.Channel = channel;
            root.nodes.push_back({record});
        }
    }
    roots_.emplace_back(kAlarmRoot, TranslateItem(DetectTypeName(Alarm)));
    for (const auto& [channel, stored] : stored_) {
        for (const auto& [number, actions] : stored.alarmActions)
            AddInput({channel, number}, actions);
    }
}

std::vector<DetectType> DetectionTree::AddableKinds(const Root& root, const Features& features) const {
    std::vector<DetectType> kinds;
    if (features.detectorSetup)
        kinds.assign(std::begin(kDetectorKinds), std::end(kDetectorKinds));
    kinds.push_back(VideoLoss);
    if (TrackingDetectionCount() >= kMaxTrackingDetections)
        std::erase(kinds, Counting);
    for (const DetectionNode& node : root.nodes) {
        if (!node.record.FromDevice)
            std::erase(kinds, node.record.Type);
    }
    return kinds;
}

int DetectionTree::TrackingDetectionCount() const {
    int count = 0;
    for (const Root& root : roots_)
        count += int(std::ranges::count_if(root.nodes, TracksObjects));
    return count;
}

std::vector<AlarmInput> DetectionTree::FreeInputs(const std::function<int(int)>& inputCount) const {
    std::vector<AlarmInput> inputs;
    for (const auto& [channel, edited] : Channels()) {
        for (int number = 0, count = inputCount(channel); number < count; ++number) {
            if (!edited.alarmActions.contains(number))
                inputs.push_back({channel, number});
        }
    }
    return inputs;
}

DetectionNode& DetectionTree::AddDetection(Root& root, DetectType type) {
    detect_info record{.Type = type, .Channel = root.channel};
    if (type == ForeignObj)
        record.Areas[0] = {0, 0, kReferenceWidth, kReferenceHeight};
    return root.nodes.emplace_back(record);
}

DetectionNode& DetectionTree::AddFromCamera(Root& root, detect_info record) {
    record.Channel = root.channel;
    return root.nodes.emplace_back(record, record);
}

DetectionNode& DetectionTree::AddInput(AlarmInput input, ActionMap actions) {
    return roots_.back().nodes.emplace_back(detect_info{
        .Type = Alarm, .Channel = input.channel, .AlarmNum = input.number, .Actions = std::move(actions)});
}

void DetectionTree::Remove(const DetectionNode& node) {
    for (Root& root : roots_)
        root.nodes.remove_if([gone = &node](const DetectionNode& other) { return &other == gone; });
}

// An attached channel has no root, and keeps the detections that it has.
std::map<int, ChannelDetections> DetectionTree::Channels() const {
    std::map<int, ChannelDetections> channels;
    for (const auto& [channel, stored] : stored_)
        channels[channel].detections = stored.detections;
    for (const Root& root : roots_) {
        if (root.channel != kAlarmRoot)
            channels[root.channel].detections.clear();
        for (const auto& [record, inCamera] : root.nodes) {
            if (root.channel == kAlarmRoot)
                channels[record.Channel].alarmActions[record.AlarmNum] = record.Actions;
            else if (!record.FromDevice)
                channels[root.channel].detections.emplace(record.Type, record);
        }
    }
    return channels;
}

std::map<int, ChannelDetections> DetectionTree::ChangedChannels() const {
    std::map<int, ChannelDetections> channels = Channels();
    std::erase_if(channels, [this](const auto& entry) { return entry.second == stored_.at(entry.first); });
    return channels;
}

std::map<int, SettingsService::DetectionsEdit> DetectionTree::ChangedEdits() const {
    std::map<int, SettingsService::DetectionsEdit> edits;
    for (auto& [channel, edited] : ChangedChannels()) {
        edits[channel] = [base = stored_.at(channel), edited](ChannelDetections& stored) {
            stored = MergedDetections(base, edited, stored);
        };
    }
    return edits;
}

std::vector<detect_info> DetectionTree::ChangedInCameras() const {
    std::vector<detect_info> changed;
    for (const Root& root : roots_) {
        for (const auto& [record, inCamera] : root.nodes) {
            if (record.FromDevice && record != inCamera)
                changed.push_back(record);
        }
    }
    return changed;
}

void DetectionTree::MarkStored(const std::map<int, ChannelDetections>& channels) {
    for (const auto& [channel, saved] : channels)
        stored_[channel] = saved;
}

void DetectionTree::MarkSent(const detect_info& record) {
    for (Root& root : roots_) {
        for (DetectionNode& node : root.nodes) {
            if (node.record == record)
                node.inCamera = record;
        }
    }
}

}  // namespace kelvo
