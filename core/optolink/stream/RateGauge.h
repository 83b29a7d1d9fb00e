#pragma once

#include "core/platform/Time.h"

namespace kelvo::optolink {

// The frame rate of a stream whose pictures do not declare one, told by the times of the pictures: the
// first two give it, and a longer count corrects it when the camera sends clearly more or fewer. Not
// thread-safe.
class RateGauge {
public:
    // Takes the time of each picture, in the order they come.
    void Count(FileTime time);
    // Frames per second; 0 until it is known.
    double Rate() const { return rate_; }

private:
    double rate_ = 0;
    std::optional<FileTime> last_;
    FileTime countingSince_;
    int counted_ = 0;
};

}  // namespace kelvo::optolink
