#include "core/analytics/DetectorTuning.h"

#include "core/foundation/IniFile.h"

namespace kelvo {

DetectorTuning DetectorTuning::Load(const QString& folder) {
    const IniFile file = IniFile::Load(folder + "/Debug_Test.ini");
    const auto read = [&](const char* key, std::chrono::milliseconds fallback) {
        return std::chrono::milliseconds(file.ReadInteger("SETTING", key, int(fallback.count())));
    };
    const DetectorTuning defaults;
    return {.BuildBG_Time = read("BuildBG_Time", defaults.BuildBG_Time),
            .Detect_Interval = read("Detect_Interval", defaults.Detect_Interval)};
}

}  // namespace kelvo
