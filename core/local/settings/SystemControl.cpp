#include "core/local/settings/SystemControl.h"

#include <QCoreApplication>

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

// For a `restore` of the streaming server, which may want its port back. If it is off again, the System
// window shows the web server as off too, so that must not run.
SettingsService::SystemEdit WithWebServerFitted(SettingsService::SystemEdit restore, int formerWebPort) {
    return [=](system_configure& system) {
        restore(system);
        system.HTTPServer &= system.WebServer;
        if (system.HTTPServerPort == system.ServerPort)
            system.HTTPServerPort = formerWebPort;
    };
}

}  // namespace

Status SystemControl::Start() {
    store_.EditSystem([this](system_configure& system) { system.AutoRun = autostart_.IsEnabled(); });
    const Status streaming = FollowStreamingServer();
    const Status web = FollowWebServer();
    if (streaming || web)
        return streaming ? web : streaming;
    return Status::Failure(streaming.Message() + '\n' + web.Message());
}

std::optional<SystemControl::Failure> SystemControl::Apply(const system_configure& before) {
    std::optional<Failure> failure;
    const auto follow = [&](Status (SystemControl::*step)(), auto... fields) {
        const auto now = store_.System();
        if (((*now.*fields == before.*fields) && ...))
            return;
        const Status followed = (this->*step)();
        if (followed)
            return;
        const auto restore = [=, earlier = failure](system_configure& system) {
            if (earlier)
                earlier->restore(system);
            ((system.*fields = before.*fields), ...);
        };
        failure = {Status::PartlyDone(followed.Message()), restore};
    };
    if (store_.System()->HTTPServerPort != before.HTTPServerPort)
        FreeWebPort();
    follow(&SystemControl::FollowStreamingServer, &system_configure::WebServer,
           &system_configure::ServerPort);
    if (failure)
        failure->restore = WithWebServerFitted(failure->restore, before.HTTPServerPort);
    follow(&SystemControl::FollowWebServer, &system_configure::HTTPServer, &system_configure::HTTPServerPort);
    follow(&SystemControl::FollowAutoRun, &system_configure::AutoRun);
    return failure;
}

void SystemControl::RestartServers() {
    FreeWebPort();
    std::ignore = FollowStreamingServer();
    std::ignore = FollowWebServer();
}

// The streaming server may be moving to it.
void SystemControl::FreeWebPort() {
    if (webServer_)
        std::ignore = webServer_(std::nullopt);
}

Status SystemControl::FollowStreamingServer() {
    return streaming_.EnableStreamingServer(store_.System()->WebServer);
}

Status SystemControl::FollowWebServer() {
    const auto system = store_.System();
    const auto port = system->HTTPServer ? std::optional(system->HTTPServerPort) : std::nullopt;
    return webServer_ ? webServer_(port) : Status::Ok();
}

Status SystemControl::FollowAutoRun() {
    const Status changed = store_.System()->AutoRun
                               ? autostart_.Enable(QCoreApplication::applicationFilePath())
                               : autostart_.Disable();
    return changed ? changed : Status::Failure(UiText(Text::SetupFailed) + '\n' + changed.Message());
}

}  // namespace kelvo
