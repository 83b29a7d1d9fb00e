#pragma once

#include <list>

#include "core/foundation/Frame.h"
#include "tests/support/RtspCameras.h"

namespace kelvo::bench {

// The cameras of a full recorder.
inline constexpr int kCameras = 36;
inline const test::RtspCameraOptions kFullHouse{
    .cameras = kCameras, .size = {1920, 1080}, .kilobitsPerSecond = 4000};

// Finds lost frames by the gaps that they leave in the time stamps, and by the length of the GOPs.
struct Tally {
    std::atomic<int> frames = 0;
    std::atomic<int> lost = 0;
    FileTime last;
    int sinceKey = 0;

    void Count(const tagFrame& frame);
};

// One `ffmpeg -c copy` for each camera of kFullHouse. They copy when the constructor returns.
class Copies {
public:
    // Without a folder they write nothing.
    explicit Copies(const test::RtspCameras& cameras, const QString& folder = {});
    ~Copies();

    double Seconds() const;
    double MiB() const;

private:
    std::list<QProcess> processes_;
};

}  // namespace kelvo::bench
