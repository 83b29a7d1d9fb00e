#pragma once

#include "ui/setup/camera/CameraEditSession.h"
#include "ui/setup/camera/CameraTools.h"
#include "ui/viewer/CViewer.h"

namespace kelvo {

// The live picture of the selected channel, with its texts as they are edited.
class ChannelPreview : public CViewer {
    Q_OBJECT

public:
    ChannelPreview(CameraEditSession& session, const CameraTools& tools);

    void FollowLivePane();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CameraEditSession& session_;
    const CameraTools& tools_;
};

}  // namespace kelvo
