#pragma once

#include <deque>
#include <mutex>

#include "core/platform/Time.h"

namespace kelvo {

// The bytes of a channel's last second of stream time. Thread-safe.
class CBitRateCounter {
public:
    // A step back in time of more than the window starts the count anew. Smaller ones are usual
    // between a stream's sound and its pictures.
    void Add(FileTime time, int bytes);
    int GetBytes() const;
    void Clear();

private:
    struct BitInfo {
        FileTime time;
        int bytes;
    };

    mutable std::mutex mutex_;
    std::deque<BitInfo> entries_;
    int sum_ = 0;
};

}  // namespace kelvo
