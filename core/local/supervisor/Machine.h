#pragma once

#include <functional>

#include "core/platform/ProcessorLoad.h"
#include "core/platform/Reboot.h"

namespace kelvo {

// What the supervisor asks of the computer, so that tests can answer in its place.
struct Machine {
    std::function<float()> load = std::bind_front(&ProcessorLoad::GetCpuUsage, ProcessorLoad());
    std::function<Status()> reboot = RebootComputer;
};

}  // namespace kelvo
