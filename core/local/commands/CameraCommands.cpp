#include "core/local/commands/CameraQueries.h"
#include "core/local/commands/Families.h"
#include "core/site/SettingsChecks.h"
#include "core/video/camera/CameraDetections.h"

namespace kelvo::VORN_NET {
namespace {

using ReservedByChannel = std::vector<ReservedMotionValues>;

sys_camera_set ShownTo(const CommandCall& call, sys_camera_set camera) {
    if (!call.Has(Right::Setting))
        camera.Account = camera.Password = QString();
    return camera;
}

// The ranges that a set-up window keeps to by its controls. As in CheckChannel, only changes count.
bool IsInRange(const sys_camera_set& stored, const sys_camera_set& sent, int channelCount) {
    constexpr int kLastStream = 15;
    constexpr int kLastBaudRate = 2;
    constexpr int kHighestByte = 255;
    constexpr int kAny = std::numeric_limits<int>::max();
    const auto within = [&](auto field, int lowest, int highest) {
        const auto value = int(std::invoke(field, sent));
        return value == int(std::invoke(field, stored)) || (value >= lowest && value <= highest);
    };
    const auto isPreset = [](int number) { return number >= 0 && number < kPresetSlots; };
    return within(&sys_camera_set::CameraType, 0, int(CameraKind::Attached)) &&
           within(&sys_camera_set::AttachedCh, -1, channelCount - 1) &&
           within(&sys_camera_set::VideoStream, 0, kLastStream) &&
           within([](auto& camera) { return camera.Name.size(); }, 0, sys_camera_set::kMaxNameLength) &&
           within([](auto& camera) { return camera.Motion.SoundType; }, 0, int(SoundKind::File)) &&
           within([](auto& camera) { return camera.Alarm.SoundType; }, 0, int(SoundKind::File)) &&
           within(&sys_camera_set::DeviceID, 0, kHighestByte) &&
           within(&sys_camera_set::PTZProtocol, 0, kAny) &&
           within(&sys_camera_set::BaudRate, 0, kLastBaudRate) &&
           within(&sys_camera_set::Speed, 0, kHighestByte) &&
           within(&sys_camera_set::PatrolInterval, 0, kAny) && isPreset(sent.Alarm.PresetPoint) &&
           std::ranges::all_of(sent.AlarmPointPreset, isPreset);
}

// What a client has got for a camera that did not answer, and sends back, replaces nothing.
void Apply(const GeneralBlock& block, ChannelSettings& settings) {
    const sys_camera_set stored = settings.camera;
    CopyBlock(block, settings);
    if (settings.camera.FrameRate < 0)
        fields::Video(settings.camera) = fields::Video(stored);
}

void Apply(const PtzBlock& block, ChannelSettings& settings) {
    const ChannelSettings stored = settings;
    CopyBlock(block, settings);
    if (IsFailedPtzRead(block.settings)) {
        fields::PtzHead(settings.camera) = fields::PtzHead(stored.camera);
        settings.camera.AlarmPointPreset = stored.camera.AlarmPointPreset;
    }
    for (int number = 0; number < kPresetSlots; ++number) {
        if (settings.presetNames[number].isEmpty())
            settings.presetNames[number] = stored.presetNames[number];
    }
}

void Apply(const auto& block, ChannelSettings& settings) {
    CopyBlock(block, settings);
}

// Starts the save, which calls `saved` if it succeeds. False for a block that is refused.
bool Save(LocalSite& site, int channel, const auto& block, std::function<void()> saved) {
    const auto edit = [block](ChannelSettings& settings) { Apply(block, settings); };
    const ChannelSettings stored = site.Settings().StoredChannel(channel);
    ChannelSettings edited = stored;
    edit(edited);
    if (!IsInRange(stored.camera, edited.camera, site.ChannelCount()) ||
        !CheckChannel(channel, stored.camera, edited.camera))
        return false;
    site.Settings().ApplyRemoteChannel(channel, edit, [saved](const Status& status) {
        if (status)
            saved();
    });
    return true;
}

template <class Block>
void ServeWrite(NetCommandFP& service, LocalSite& site) {
    service.On<Block>(Block::kSet, [&site](const CommandCall& call, const Block& block) {
        Save(site, call.Channel(), block, [call] { call.Reply(); });
    });
}

// A notice about a channel is the answer to that channel's read. A client that sends the notice's name
// names no channel, and gets nothing.
void ServeReadAndNotice(NetCommandFP& service, LocalSite& site, Command read, Command notice, auto handler) {
    service.On(read, handler);
    service.On(notice, [=, &site](const CommandCall& call) {
        if (call.Channel() != CommandCall::kNoChannel)
            handler(CommandCall(RowOf(read), call.From(), call.Channel(), site.Logs()));
    });
}

void ServeGeneral(NetCommandFP& service, LocalSite& site, CameraQueries& queries) {
    service.On(GeneralBlock::kGet, [&queries](const CommandCall& call) {
        queries.ReadGeneral(call.Channel(), [call](const ChannelSettings& read) {
            call.Reply(GeneralBlock{{.camera = ShownTo(call, read.camera)}});
        });
    });
    ServeWrite<GeneralBlock>(service, site);
    ServeWrite<MaskBlock>(service, site);
    service.On<GeneralBlock>(Command::SetReConnectCh,
                             [&site](const CommandCall& call, const GeneralBlock& block) {
                                 const auto keepOpen = [call] {};
                                 if (!Save(site, call.Channel(), block, keepOpen))
                                     return;
                                 call.Reply();
                                 emit site.RemoteReconnectBegun();
                             });
}

void ServeAllChannels(NetCommandFP& service, LocalSite& site) {
    const auto refresh = [&site](const CommandCall& call) {
        site.Settings().AfterSaves([&site, call] {
            CameraList cameras = *site.Store().Cameras();
            for (sys_camera_set& camera : cameras)
                camera = ShownTo(call, camera);
            call.Reply(RefreshBlock::Of(cameras));
        });
    };
    service.On(Command::ReqRefreshCameraSet_General, refresh);
    service.On(Command::ServerReqRefreshCameraSet_General, refresh);
    service.On(Command::GetCameraEnable, [&site](const CommandCall& call) {
        const auto cameras = site.Store().Cameras();
        call.Reply(*cameras | std::views::transform(&sys_camera_set::EnableCam));
    });
}

void ServeSchedule(NetCommandFP& service, LocalSite& site) {
    const auto read = [&settings = site.Settings()](const CommandCall& call) {
        settings.AfterSaves(
            [&settings, call] { call.Reply(ScheduleBlock{settings.StoredChannel(call.Channel())}); });
    };
    ServeReadAndNotice(service, site, ScheduleBlock::kGet, Command::ServerReqRefreshCameraSet_Schedual, read);
    ServeWrite<ScheduleBlock>(service, site);
}

void ServeMotion(NetCommandFP& service, LocalSite& site, CameraQueries& queries) {
    auto& reserved = service.Keep<ReservedByChannel>(site.ChannelCount());
    const auto read = [&queries, &reserved](const CommandCall& call) {
        queries.ReadMotion(call.Channel(), [call, &reserved](const ChannelSettings& settings) {
            call.Reply(MotionBlock{settings, reserved[call.Channel()]}, settings.camera.CameraType);
        });
    };
    ServeReadAndNotice(service, site, MotionBlock::kGet, Command::ServerReqRefreshCameraSet_Motion, read);
    service.On<MotionBlock>(MotionBlock::kSet,
                            [&site, &reserved](const CommandCall& call, const MotionBlock& block) {
                                Save(site, call.Channel(), block, [call, &reserved, values = block.reserved] {
                                    reserved[call.Channel()] = values;
                                    call.Reply();
                                });
                            });
}

void ServePtz(NetCommandFP& service, LocalSite& site, CameraQueries& queries) {
    const auto read = [&queries](const CommandCall& call) {
        queries.ReadPtz(call.Channel(), [call](const ChannelSettings& settings) {
            call.Reply(PtzBlock{settings}, settings.camera.CameraType);
        });
    };
    ServeReadAndNotice(service, site, PtzBlock::kGet, Command::ServerReqRefreshCameraSet_PTZ, read);
    ServeWrite<PtzBlock>(service, site);

    // The label's own number counts.
    service.On<int32_t, QString>(
        Command::SetPTZPreset, [&site](const CommandCall& call, int, const QString& label) {
            ReplyOnceSent(
                call, [&] { site.Live().Camera(call.Channel()).PTZControl(PtzOperation::SetPreset, label); });
        });
    service.On<int32_t>(Command::SetPTZRemove, [&site](const CommandCall& call, int number) {
        ReplyOnceSent(call, [&] {
            site.Live()
                .Camera(call.Channel())
                .PTZControl(PtzOperation::RemovePreset, QString("%1:").arg(number));
        });
    });
}

// As the camera's last reads found them.
void ServeCapabilities(NetCommandFP& service, LocalLive& live) {
    const auto serve = [&](Command command, auto valueOf) {
        service.On(command, [&live, valueOf](const CommandCall& call) {
            call.Reply(std::invoke(valueOf, live.Camera(call.Channel())));
        });
    };
    for (const auto& [command, list] : kChoiceLists)
        serve(command,
              [list = list](CCamera& camera) { return ChoiceBlock{CameraCapabilities::Of(camera).*list}; });
    serve(Command::GetCameraMotionCount, &CCamera::GetMotionAreaCount);
    serve(Command::GetCameraSensitivityInfo, &CCamera::GetSensitivityInfo);
    serve(Command::GetCameraSet_Support_PTZ,
          [](CCamera& camera) { return PtzSupportBlock{camera.SupportsPTZ()}; });
}

void ServeDeviceDetections(NetCommandFP& service, LocalLive& live, CameraQueries& queries) {
    service.On(Command::GetDeviceIVS, [&queries](const CommandCall& call) {
        queries.ReadDetections(call.Channel(), [call](const std::vector<detect_info>& detections) {
            // A camera's detection comes with the lines that the camera has, not the record's ten.
            DeviceDetectBlock block;
            for (const detect_info& detection : detections) {
                DetectionBlock& sent = block.detections.emplace_back(DetectionBlock::Of(detection));
                sent.lines.resize(std::min<size_t>(sent.lines.size(), CameraLineCount(detection.Type)));
            }
            call.Reply(block);
        });
    });
    service.On<DeviceDetectBlock>(Command::SetDeviceIVS,
                                  [&live](const CommandCall& call, const DeviceDetectBlock& block) {
                                      std::vector<detect_info> detections;
                                      for (const DetectionBlock& detection : block.detections)
                                          detection.CopyTo(detections.emplace_back());
                                      live.Camera(call.Channel()).SetDetectInfo(detections);
                                  });
}

}  // namespace

void ServeCameras(NetCommandFP& service, LocalSite& site) {
    auto& queries = service.Keep<CameraQueries>(site);
    ServeGeneral(service, site, queries);
    ServeAllChannels(service, site);
    ServeSchedule(service, site);
    ServeMotion(service, site, queries);
    ServePtz(service, site, queries);
    ServeCapabilities(service, site.Live());
    ServeDeviceDetections(service, site.Live(), queries);
}

}  // namespace kelvo::VORN_NET
