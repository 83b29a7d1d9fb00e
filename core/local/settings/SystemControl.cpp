#include "core/local/settings/SystemControl.h"

#include <QCoreApplication>

#include "core/foundation/Texts.h"

namespace kelvo {

Status SystemControl::Start() {
    store_.EditSystem([this](system_configure& system) { system.AutoRun = autostart_.IsEnabled(); });
    const Status streaming = FollowStreamingServer();
    const Status web = FollowWebServer();
    return streaming ? web : streaming;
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
        failure = {followed, restore};
    };
    follow(&SystemControl::FollowStreamingServer, &system_configure::WebServer,
           &system_configure::ServerPort);
    follow(&SystemControl::FollowWebServer, &system_configure::HTTPServer, &system_configure::HTTPServerPort);
    follow(&SystemControl::FollowAutoRun, &system_configure::AutoRun);
    return failure;
}

void SystemControl::RestartServers() {
    std::ignore = FollowStreamingServer();
    std::ignore = FollowWebServer();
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
