#include "core/commands/CameraKeys.h"
#include "core/local/commands/Families.h"

namespace kelvo::VORN_NET {
namespace {

void ServePtzKey(NetCommandFP& service, LocalLive& live, const PtzKeyRow& key) {
    const auto press = [&live, key](const CommandCall& call, const PtzArgument& argument = {}) {
        live.Camera(call.Channel()).PTZControl(key.operation, argument);
        call.Reply();
    };
    switch (key.values) {
        case PtzValues::None:
            return service.On(key.command, press);
        case PtzValues::Number:
            return service.On<int32_t>(key.command, press);
        case PtzValues::AlarmPointAndPreset:
            return service.On<int32_t, int32_t>(key.command,
                                                [press](const CommandCall& call, int point, int preset) {
                                                    press(call, AlarmPreset{point, preset});
                                                });
    }
}

}  // namespace

void ServeKeys(NetCommandFP& service, LocalSite& site) {
    LocalLive& live = site.Live();
    for (const PtzKeyRow& key : kPtzKeys)
        ServePtzKey(service, live, key);
    for (const DvrKeyRow& row : kDvrKeys) {
        service.On(row.command, [&live, key = row.key](const CommandCall& call) {
            live.Camera(call.Channel()).SendDVRKey(key);
            call.Reply();
        });
    }
    service.On(Command::GetCameraSet_Support_DVR,
               [&live](const CommandCall& call) { call.Reply(live.Camera(call.Channel()).SupportsDVR()); });
}

}  // namespace kelvo::VORN_NET
