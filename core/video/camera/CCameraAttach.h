#pragma once

#include "core/video/camera/CCameraImpl.h"

namespace kelvo {

// A channel that shows another channel's video. It has no camera: reads succeed and change nothing.
class CCameraAttach : public CCameraImpl {
public:
    bool IsConnected() override { return true; }
    LinkStatus GetLinkStatus() override { return LinkStatus::Streaming; }

    bool GetVideoSettings(sys_camera_set&) override { return true; }
    bool GetImageAdjust(sys_camera_set&) override { return true; }
    bool GetCCDOptions(sys_camera_set&) override { return true; }
    bool GetMotionAreas(MotionAreaSet&) override { return true; }
    bool GetPTZSettings(sys_camera_set&, PresetNames&) override { return true; }
    bool GetOutputState(sys_camera_set&) override { return true; }

    QStringList GetResolutionList() override { return {kNoChoice}; }
    QStringList GetQualityList() override { return {kNoChoice}; }
    QStringList GetVideoFormatList() override { return {kNoChoice}; }
    QStringList GetFrameRateList() override { return {kNoChoice}; }
    QStringList GetPTZProtocolList() override { return {kNoChoice}; }
};

}  // namespace kelvo
