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
    DetectParams::Serve(kinds);
}

bool DetectParams::Keeps(const DetectionMap& kinds) const {
    return !kinds.empty() && FirstSettings(kinds) == settings_;
}

void DetectParams::Serve(const DetectionMap& kinds) {
    std::erase_if(results_, [&](const auto& result) { return !kinds.contains(result.first); });
    for (const auto& [kind, settings] : kinds)
        results_[kind].Type = kind;
}

}  // namespace kelvo
