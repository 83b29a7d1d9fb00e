#include "core/commands/LiveBlocks.h"
#include "core/local/commands/Families.h"

namespace kelvo::VORN_NET {
namespace {

template <class Value>
PerChannel<Value> OfEachCamera(LocalSite& site, auto valueOf) {
    PerChannel<Value> values;
    for (int channel = 0; channel < site.ChannelCount(); ++channel)
        values.push_back(valueOf(site.Live().Camera(channel)));
    return values;
}

ChannelStatusBlock CopyChannelStatus(LocalSite& site) {
    auto block = ChannelStatusBlock::ForChannels(site.ChannelCount());
    for (int channel = 0; channel < site.ChannelCount(); ++channel) {
        const ChannelState state = site.Live().State(channel);
        block.recordState[channel] = state.recording;
        block.alarmState[channel] = block.alarmActive[channel] = site.Live().Events().IsAlarmOn(channel);
        block.motionState[channel] = block.motionActive[channel] = state.motion;
    }
    return block;
}

// The flag decides, not the name.
void ServeCapture(NetCommandFP& service, LocalLive& live) {
    for (const Command command : {Command::SetStartCaptureVideo, Command::SetStopCaptureVideo}) {
        service.On<bool, int32_t>(command, [](const CommandCall& call, bool on, int mode) {
            VORN_M4_ServerSetCaptureSwitch(call.From().Client, on, mode);
            call.Reply();
        });
    }
    for (const Command command : {Command::SetStartCaptureAudio, Command::SetStopCaptureAudio}) {
        service.On<bool>(command, [](const CommandCall& call, bool on) {
            VORN_M4_ServerSetAudioSwitch(call.From().Client, on);
            call.Reply();
        });
    }
    service.On(Command::GetLiveSystemFrame, [&live](const CommandCall& call) {
        if (const FramePtr frame = live.SystemFrame(call.Channel()))
            VORN_M4_ServerWriteFrameBy_sockaddr(call.From().Client,
                                                FramePacket(*frame, PacketKind::LiveFrame));
    });
}

void ServeManualRecording(NetCommandFP& service, LocalLive& live) {
    service.On(Command::GetEmergencyRecordMode,
               [&live](const CommandCall& call) { call.Reply(live.IsManualRecording()); });
    service.On(Command::SetEmergencyRecord, [&live](const CommandCall& call) {
        live.SetManualRecording(!live.IsManualRecording());
        call.Reply();
    });
}

void ServeStatus(NetCommandFP& service, LocalSite& site) {
    service.On(Command::GetMaxChannels,
               [&site](const CommandCall& call) { call.Reply(int32_t(site.ChannelCount())); });
    service.On(Command::GetVM4TotalChannel, [](const CommandCall& call) { call.Reply(int32_t(0)); });
    // The links are told as the saves asked for before have left them: after a reconnection, of the new one.
    service.On(Command::GetVideoLossChannel, [&site](const CommandCall& call) {
        site.Settings().AfterSaves([&site, call] {
            call.Reply(OfEachCamera<uint8_t>(site, std::not_fn(std::mem_fn(&CCamera::IsConnected))));
        });
    });
    service.On(Command::GetVideoLossStatus, [&site](const CommandCall& call) {
        site.Settings().AfterSaves([&site, call] {
            call.Reply(OfEachCamera<LinkStatus>(site, std::mem_fn(&CCamera::GetLinkStatus)));
        });
    });
    service.On(Command::GetFakeViewerStatus,
               [&site](const CommandCall& call) { call.Reply(CopyChannelStatus(site)); });
}

}  // namespace

void ServeLive(NetCommandFP& service, LocalSite& site) {
    ServeCapture(service, site.Live());
    ServeManualRecording(service, site.Live());
    ServeStatus(service, site);
}

}  // namespace kelvo::VORN_NET
