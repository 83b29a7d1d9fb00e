#pragma once

#include <list>

#include "core/site/ChannelSettings.h"
#include "core/site/Features.h"
#include "core/site/SettingsService.h"

namespace kelvo {

// A detection, or with the type Alarm an alarm input.
struct DetectionNode {
    detect_info record;
    detect_info inCamera;  // of a FromDevice record: what the camera is known to hold

    QString Caption() const;
};

struct AlarmInput {
    int channel = 0;
    int number = 0;

    QString Caption() const;
};

// `stored` with each setting of a detection, and each action of an alarm input, in which `edited` differs
// from `base`, so that a save undoes no change that somebody else made to the others meanwhile. A detection
// or an input added or removed on one side counts as a whole.
ChannelDetections MergedDetections(const ChannelDetections& base, const ChannelDetections& edited,
                                   ChannelDetections stored);

// The working copy of the detections and alarm inputs of the channels that were enabled when it was made.
// Nodes keep their addresses until they are removed.
class DetectionTree {
public:
    static constexpr int kAlarmRoot = -1;

    struct Root {
        int channel;  // or kAlarmRoot
        QString caption;
        std::list<DetectionNode> nodes;
    };

    explicit DetectionTree(const CameraList& cameras = {});

    // The channels with a camera of their own, then the alarm inputs.
    std::vector<Root>& Roots() { return roots_; }

    std::vector<DetectType> AddableKinds(const Root& root, const Features& features) const;
    std::vector<AlarmInput> FreeInputs(const std::function<int(int channel)>& inputCount) const;

    DetectionNode& AddDetection(Root& root, DetectType type);
    DetectionNode& AddFromCamera(Root& root, detect_info record);
    DetectionNode& AddInput(AlarmInput input, ActionMap actions = {});
    void Remove(const DetectionNode& node);

    bool IsModified() const { return !ChangedChannels().empty() || !ChangedInCameras().empty(); }
    // Whether a tree made of `cameras` would hold what this one holds for the settings.
    bool Shows(const CameraList& cameras) const { return Channels() == DetectionTree(cameras).Channels(); }
    // By channel: what is to be stored, as edits of what is stored by the time of the save, and what is
    // to be sent to cameras.
    std::map<int, ChannelDetections> ChangedChannels() const;
    std::map<int, SettingsService::DetectionsEdit> ChangedEdits() const;
    std::vector<detect_info> ChangedInCameras() const;
    // For what was taken from those two, once it has been saved.
    void MarkStored(const std::map<int, ChannelDetections>& channels);
    void MarkSent(const detect_info& record);

private:
    std::map<int, ChannelDetections> Channels() const;
    int TrackingDetectionCount() const;

    std::vector<Root> roots_;
    std::map<int, ChannelDetections> stored_;
};

}  // namespace kelvo
