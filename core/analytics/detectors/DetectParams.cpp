#include "core/analytics/detectors/DetectParams.h"

namespace kelvo {
namespace {

detect_info FirstSettings(const DetectionMap& kinds) {
    auto [kind, settings] = *kinds.begin();
    settings.Type = kind;
    settings.Sensitivity =
        std::clamp(settings.Sensitivity, DetectParams::kMinSensitivity, DetectParams::kMaxSensitivity);
    settings.Interval = std::max(settings.Interval, 0);
    return settings;
}

}  // namespace

DetectParams::DetectParams(const DetectionMap& kinds, QSize pictureSize)
    : geometry_(pictureSize), settings_(FirstSettings(kinds)) {
    for (const auto& [kind, settings] : kinds)
        results_[kind].Type = kind;
}

}  // namespace kelvo
