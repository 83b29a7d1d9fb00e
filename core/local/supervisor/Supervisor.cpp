#include "core/local/supervisor/Supervisor.h"

#include <QCoreApplication>

#include "core/platform/Autostart.h"
#include "core/site/PtzRouting.h"

namespace kelvo {
namespace {

constexpr int kPassesPerMeasurement = 5;

// Brings the recorder back after a scheduled reboot, once.
Autostart StartAfterReboot() {
    return Autostart(kProductTitle + " by Schedule");
}

}  // namespace

Supervisor::Supervisor(Site& site, LocalLive& live, const QString& folder, Machine machine,
                       const Clock& clock)
    : site_(site),
      live_(live),
      machine_(std::move(machine)),
      clock_(clock),
      people_(folder, site.Logs(), clock) {
    (void)StartAfterReboot().Disable();
    connect(&live.Events(), &EventHandler::PeopleCounted, this,
            [this](int channel, int in, int out) { people_.UpdatePeopleCount(channel, in, out); });
}

void Supervisor::Supervise() {
    if (--passesToMeasurement_ <= 0)
        WatchLoad();
    if (reboots_.IsDue(*site_.Settings().System(), clock_.Now()))
        Reboot();
    for (int channel = 0; channel < site_.ChannelCount(); ++channel)
        Patrol(channel);
    people_.Step();
}

void Supervisor::WatchLoad() {
    passesToMeasurement_ = kPassesPerMeasurement;
    const std::optional<Text> news = overload_.Measure(int(machine_.load()));
    live_.SetDisplayOverloaded(overload_.IsOverloaded());
    if (news) {
        site_.Logs().WriteLog(LogKind::System, UiText(*news));
        emit site_.Message(UiText(*news));
    }
}

// Recording goes on until the system stops the program, and for good if the reboot is refused.
void Supervisor::Reboot() {
    if (!Autostart(kProductTitle).IsEnabled() &&
        !StartAfterReboot().Enable(QCoreApplication::applicationFilePath()))
        emit site_.Warning(UiText(Text::SetupFailed));

    rebooting_ = TVornThread("Reboot", [this] {
        live_.Recording().Flush();
        if (const Status asked = machine_.reboot(); !asked)
            site_.Logs().WriteLog(LogKind::System, asked.Message());
    });
}

void Supervisor::Patrol(int channel) {
    const auto settings = site_.Settings().Camera(channel);
    if (!settings->PatrolTimer || settings->PatrolInterval <= 0) {
        sincePatrol_.erase(channel);
        return;
    }
    const auto [entry, isFirst] = sincePatrol_.try_emplace(channel, clock_);
    CVornTimer& timer = entry->second;
    if (!isFirst && timer.ElapsedSeconds() * 1s < settings->PatrolInterval * 1min)
        return;
    timer.Restart();
    if (CCamera& camera = live_.Camera(channel); camera.IsConnected())
        SendPtzOperation(camera, *settings, *site_.Settings().PtzCommands(), PtzOperation::AutoPatrol);
}

}  // namespace kelvo
