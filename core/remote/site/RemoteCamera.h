#pragma once

#include <map>
#include <mutex>

#include "core/remote/commands/RecorderClient.h"

namespace kelvo {

// A recorder's camera, reached through the recorder. It opens no link of its own and sends nothing
// until it is asked to: the recorder reconnects a camera only on an explicit request. Reads give what
// the recorder last told; the set-up loads it.
class RemoteCamera : public CCameraImpl {
public:
    RemoteCamera(VORN_NET::RecorderClient& client, int channel);
    ~RemoteCamera() override;

    bool IsConnected() override;
    LinkStatus GetLinkStatus() override;

    uint32_t SupportsPTZ() override { return client_.cameras.SupportsPTZ(channel_); }
    bool HoldsMoves() override { return Capabilities().heldMoves; }
    int SupportsDVR() override { return client_.keys.Fittings(channel_).dvrChannels; }
    int GetInputCount() override { return client_.keys.Fittings(channel_).inputs; }
    int GetOutputCount() override { return client_.keys.Fittings(channel_).outputs; }

    bool GetVideoSettings(sys_camera_set&) override { return true; }
    bool GetImageAdjust(sys_camera_set&) override { return true; }
    bool GetCCDOptions(sys_camera_set&) override { return true; }
    bool GetMotionAreas(MotionAreaSet&) override { return true; }
    // Asks the recorder, which asks its camera; without an answer, what the recorder last told.
    bool GetPTZSettings(sys_camera_set& settings, PresetNames& presets) override;
    // The states that a click starts from: those that the recorder believes this client has switched
    // over the channel's connection, all off on each new one, and those of clicks still under way, so
    // that a click switches only the output clicked. A pulse counts as over once it has been asked for.
    bool GetOutputState(sys_camera_set& settings) override;
    // Those of ended clicks only. The state of an output whose switch went out without an answer is
    // not known: the recorder may have made it, or the camera refused it.
    bool GetConfirmedOutputState(sys_camera_set& settings, OutputSet& unknown) override;
    OutputSet UnknownOutputs() override;

    QStringList GetResolutionList() override { return Capabilities().resolutions; }
    QStringList GetQualityList() override { return Capabilities().qualities; }
    QStringList GetVideoFormatList() override { return Capabilities().videoFormats; }
    QStringList GetFrameRateList() override { return Capabilities().frameRates; }
    QStringList GetPTZProtocolList() override { return Capabilities().ptzProtocols; }
    int GetMotionAreaCount() override { return Capabilities().motionAreaCount; }
    SensitivityInfo GetSensitivityInfo() override { return Capabilities().sensitivity; }

    // The outputs go with the recorder's own reactions to events, so `settings` must be one that came
    // from the recorder.
    void SetOutputState(const sys_camera_set& settings, WriteDone done) override;
    // A click that repeats the last states unchanged asks again for a switch that may have been refused.
    void SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) override;
    void PTZControl(PtzOperation operation, const PtzArgument& argument, WriteDone done) override;
    void SendDVRKey(DvrKey key, FileTime) override { client_.keys.SendDVRKey(channel_, key); }

private:
    CameraCapabilities Capabilities() const { return client_.cameras.Capabilities(channel_); }

    using States = std::array<bool, sys_camera_set::kOutputCount>;
    struct Click {
        States after;       // what the recorder believes once it is sent
        OutputSet changed;  // the outputs that it switches
        bool pulses = false;
    };
    struct Switched {
        std::mutex mutex;
        States lastSent{};                     // what the recorder believes of the clicks that went out
        uint64_t lastSentBy = 0;               // the click that sent them
        OutputSet unknown;                     // switched by a click that went out without an answer
        std::map<uint64_t, Click> unfinished;  // by click, those that have not yet gone out or ended
        int connection = 0;                    // counts the channel's connections
        uint64_t clicks = 0;
    };

    VORN_NET::RecorderClient& client_;
    const int channel_;
    // Shared with the answers to the switches, which may come after this is gone.
    const std::shared_ptr<Switched> switched_ = std::make_shared<Switched>();
    QMetaObject::Connection connectionChanges_;
};

// Behind the facades of a remote client's channels: the attached ones show another channel, the others
// are the recorder's cameras.
CameraFactory RemoteCameras(VORN_NET::RecorderClient& client);

}  // namespace kelvo
