#pragma once

#include "core/codec/VideoEncoder.h"
#include "core/optolink/Requests.h"
#include "core/optolink/sim/Scene.h"

namespace kelvo::optolink {

// How the simulated camera stands at one moment.
struct Shot {
    VideoSettings video;  // complete
    int scene = 0;
    FileTime sceneTime;
    QRectF view;
    int blur = 0;
    int exposure = 0;
};

// Draws and encodes the pictures of one connection to the simulated camera, and makes its sound.
class Feed {
public:
    // A system frame when the format is new, then the picture.
    std::vector<FramePtr> Film(const Shot& shot, FileTime time);
    // The sound that goes with one picture: a soft chime now and then.
    FramePtr Record(const Shot& shot, FileTime time);
    // Where the people of the last picture are, on the reference grid.
    std::vector<QPointF> People(const Shot& shot) const;

private:
    std::optional<Scene> scene_;
    VideoSettings video_;
    std::optional<VideoEncoder> encoder_;
    int64_t samples_ = 0;
};

}  // namespace kelvo::optolink
