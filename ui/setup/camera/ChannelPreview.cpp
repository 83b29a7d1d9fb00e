#include "ui/setup/camera/ChannelPreview.h"

namespace kelvo {

ChannelPreview::ChannelPreview(CameraEditSession& session, const CameraTools& tools)
    : CViewer(Role::Setup), session_(session), tools_(tools) {
    setFixedSize(kReferenceWidth, kReferenceHeight);
    connect(&session, &CameraEditSession::Changed, this, &ChannelPreview::FollowLivePane);
}

void ChannelPreview::FollowLivePane() {
    const sys_camera_set& camera = session_.Values().camera;
    CViewer& pane = tools_.livePane(session_.Channel());
    AttachTo(camera.EnableCam ? &pane : nullptr);
    if (!camera.EnableCam)
        SetMessage(UiText(Text::NoIPCam));
    SetOptions(pane.Options());
    SetCaption(camera.Tag);
    ShowCaption(camera.ShowTag);
    ShowTime(camera.ShowTime);
    ShowDate(camera.ShowDate);
}

void ChannelPreview::showEvent(QShowEvent* event) {
    FollowLivePane();
    CViewer::showEvent(event);
}

}  // namespace kelvo
