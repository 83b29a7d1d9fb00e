#pragma once

#include <mutex>

#include "core/optolink/Requests.h"

namespace kelvo::optolink {

// Keeps the motion areas, by channel, of cameras that cannot keep their own. Thread-safe.
class MotionAreaFile {
public:
    static constexpr char kFileName[] = "CameraMotion.ini";
    static constexpr SensitivityInfo kLimits{.areaCount = 3, .minimum = 1, .maximum = 10};

    explicit MotionAreaFile(QString path) : path_(std::move(path)) {}

    // The areas lie on the reference grid and their sensitivities within the limits.
    MotionAreaSet Load(int channel) const;
    bool Save(int channel, const MotionAreaSet& areas);

private:
    const QString path_;
    std::mutex saving_;
};

}  // namespace kelvo::optolink
