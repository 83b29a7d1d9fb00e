#pragma once

#include <chrono>
#include <functional>

namespace kelvo::test {

// Runs the event loop until `condition` holds. The limit is long because the machine may be busy.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace kelvo::test
