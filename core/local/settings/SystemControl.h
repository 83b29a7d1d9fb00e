#pragma once

#include "core/local/server/StreamingServer.h"
#include "core/platform/Autostart.h"
#include "core/site/SettingsService.h"

namespace kelvo {

// Makes a server listen on `port`, moving it if need be, or stops it when there is none.
using ServerSwitch = std::function<Status(std::optional<int> port)>;

// Makes the servers and the desktop's autostart entry follow the system settings. GUI thread only.
class SystemControl {
public:
    struct Failure {
        Status status;  // a refusal: all else is in force
        // Takes back the settings that could not be followed.
        SettingsService::SystemEdit restore;
    };

    // Without a `webServer` its settings are only stored.
    SystemControl(SettingsStore& store, StreamingServer& streaming, ServerSwitch webServer)
        : store_(store), streaming_(streaming), webServer_(std::move(webServer)) {}

    // Starts the servers that are switched on, and finds out AutoRun.
    Status Start();
    // Follows whatever differs from `before`.
    std::optional<Failure> Apply(const system_configure& before);
    // For restored settings.
    void RestartServers();

private:
    void FreeWebPort();
    Status FollowStreamingServer();
    Status FollowWebServer();
    Status FollowAutoRun();

    SettingsStore& store_;
    StreamingServer& streaming_;
    const ServerSwitch webServer_;
    const Autostart autostart_{kProductTitle};
};

}  // namespace kelvo
