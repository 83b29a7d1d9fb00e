#pragma once

#include <array>

namespace kelvo {

struct RebootTime {
    bool enabled = false;
    int hour = 0;
    int minute = 0;

    bool operator==(const RebootTime&) const = default;
};

// When the computer restarts itself, Sunday first.
using RebootPlan = std::array<RebootTime, 7>;

}  // namespace kelvo
