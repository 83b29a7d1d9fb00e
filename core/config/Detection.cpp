#include "core/config/Detection.h"

#include <span>

namespace kelvo {
namespace {

constexpr const char* kDetectTypeNames[] = {
    "None",       "Normal Motion",       "Missing Object", "Foreign Object", "Loss Focus",
    "Occlusion",  "Redirection",         "Boundary",       "Counting",       "Object Tracking",
    "Video Loss", "End Detect Boundary", "Motion",         "Alarm",          "Tampering",
};

constexpr const char* kActionTypeNames[] = {
    "None", "", "Send E-Mail", "Play Sound", "Pop Up", "Go To Preset",
};

constexpr std::pair<const char*, DetectType> kCameraNames[] = {
    {"MissingObj", DetectType::MissingObj}, {"ForeignObj", DetectType::ForeignObj},
    {"Boundary", DetectType::Boundary},     {"Counting", DetectType::Counting},
    {"Tampering", DetectType::Tampering},
};

QString NameAt(std::span<const char* const> names, auto number) {
    const auto index = static_cast<size_t>(number);
    return index < names.size() ? names[index] : "";
}

}  // namespace

QString DetectTypeName(DetectType type) {
    return NameAt(kDetectTypeNames, type);
}

QString ActionTypeName(ActionType type) {
    return NameAt(kActionTypeNames, type);
}

std::optional<DetectType> DetectTypeOfCameraName(const QString& name) {
    for (const auto& [cameraName, type] : kCameraNames) {
        if (cameraName == name)
            return type;
    }
    return std::nullopt;
}

}  // namespace kelvo
