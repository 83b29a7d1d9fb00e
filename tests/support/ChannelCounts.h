#pragma once

#include <gtest/gtest.h>
#include <array>
#include <atomic>

#include "core/foundation/Product.h"
#include "tests/support/Wait.h"

namespace kelvo::test {

// Counts what arrives for each channel; any thread may add.
class ChannelCounts {
public:
    void Add(int channel) { ++counts_.at(channel); }
    int operator[](int channel) const { return counts_.at(channel); }

    // What `channel` gets while `clock` gets `count` more.
    int While(int channel, int clock, int count) {
        const int start = counts_.at(channel);
        const int until = counts_.at(clock) + count;
        EXPECT_TRUE(WaitFor([&] { return counts_.at(clock) >= until; }));
        return counts_.at(channel) - start;
    }

private:
    std::array<std::atomic<int>, kMaxChannels> counts_{};
};

}  // namespace kelvo::test
