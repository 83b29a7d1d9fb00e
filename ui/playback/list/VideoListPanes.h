#pragma once

#include "core/playback/list/VideoList.h"
#include "ui/viewer/CViewer.h"

namespace kelvo {

// The stills of a video list, covering its parent. A left click chooses one, a right click goes back.
class VideoListPanes : public QWidget {
public:
    VideoListPanes(VideoList& list, const ViewerOptions& options, QWidget* parent);

    // After a change of the list's split.
    void PlaceViewers();

private:
    VideoList& list_;
    std::vector<CViewer*> viewers_;
};

}  // namespace kelvo
