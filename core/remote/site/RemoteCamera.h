#pragma once

#include "core/remote/commands/RecorderClient.h"

namespace kelvo {

// A recorder's camera, reached through the recorder. It opens no link of its own and sends nothing
// until it is asked to: the recorder reconnects a camera only on an explicit request. Reads give what
// the recorder last told; the set-up loads it.
class RemoteCamera : public CCameraImpl {
public:
    RemoteCamera(VORN_NET::RecorderClient& client, int channel) : client_(client), channel_(channel) {}

    bool IsConnected() override;
    LinkStatus GetLinkStatus() override;

    uint32_t SupportsPTZ() override { return client_.cameras.SupportsPTZ(channel_); }
    bool HoldsMoves() override { return Capabilities().heldMoves; }
    int SupportsDVR() override { return client_.keys.Fittings(channel_).dvrChannels; }
    int GetInputCount() override { return client_.keys.Fittings(channel_).inputs; }
    int GetOutputCount() override { return client_.keys.Fittings(channel_).outputs; }
    void AskCountsAgain() override { client_.keys.AskFittings(channel_); }

    bool GetVideoSettings(sys_camera_set&) override { return true; }
    bool GetImageAdjust(sys_camera_set&) override { return true; }
    bool GetCCDOptions(sys_camera_set&) override { return true; }
    bool GetMotionAreas(MotionAreaSet&) override { return true; }
    // Asks the recorder, which asks its camera; without an answer, what the recorder last told.
    bool GetPTZSettings(sys_camera_set& settings, PresetNames& presets) override;
    // Asks the recorder how it holds the outputs; from one that does not tell, as this client last set
    // them. The state of an output whose switch went out without an answer is not known until the
    // recorder has told the states again.
    bool GetOutputState(sys_camera_set& settings) override;
    bool GetConfirmedOutputState(sys_camera_set& settings, OutputSet& unknown) override;
    // What the recorder last told, once no read of them is on its way: the recorder judges a click against
    // what it last told this connection; behind a block on and off of this client's, only an answer that
    // tells the outputs after it will do (CameraClient::ToldForClick). A click waits for such an answer no
    // longer than a click may wait from `clickedAt`, and asks anew where one was lost, or where none has
    // been asked behind the block; else it makes no read of its own, which would hold every click back by
    // a round trip of the line.
    bool GetOutputStateForClick(sys_camera_set& settings, OutputSet& unknown,
                                ClickedAt clickedAt = {}) override;
    void ForgoOutputClick() override;
    OutputSet UnknownOutputs() override { return client_.keys.UnknownOutputs(channel_); }
    bool GetToldOutputState(sys_camera_set& settings, OutputSet& unknown) override;
    // Grows with each answer that tells the outputs, and with each click that leaves one unknown.
    uint32_t OutputsRound() override {
        return client_.cameras.OutputsNews(channel_) + uint32_t(client_.keys.OutputsReadMark(channel_));
    }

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
    // From what the recorder last told.
    void SetOutputStateTelling(const sys_camera_set& settings, OutputDone done) override;
    // A click goes only while `from` is the block that the recorder told last, with no read of them on
    // its way or asked since, up to the moment it goes out; else it is held back.
    void SetOutputStateFrom(const sys_camera_set& from, const sys_camera_set& settings,
                            OutputDone done) override;
    // A recorder that says so carries out a click that names what it does.
    bool NamesClicks() override { return client_.control.TakesOutputClicks(channel_); }
    void ClickOutput(size_t output, bool pulses, bool wasOn, OutputDone done) override;
    void PTZControl(PtzOperation operation, const PtzArgument& argument, WriteDone done) override;
    void SendDVRKey(DvrKey key, FileTime) override { client_.keys.SendDVRKey(channel_, key); }

private:
    CameraCapabilities Capabilities() const { return client_.cameras.Capabilities(channel_); }
    // The outputs as this client's record of the channel holds them.
    void FillFromRecord(sys_camera_set& settings) const;

    VORN_NET::RecorderClient& client_;
    const int channel_;
    // The hold on the reads of the click between GetOutputStateForClick and its block.
    std::mutex holdMutex_;
    std::shared_ptr<VORN_NET::CameraClient::ReadsHold> clickHold_;
    std::optional<std::chrono::steady_clock::time_point> clickUntil_;  // the end of its click's wait
};

// Behind the facades of a remote client's channels: the attached ones show another channel, the others
// are the recorder's cameras.
CameraFactory RemoteCameras(VORN_NET::RecorderClient& client);

}  // namespace kelvo
