#include "core/remote/site/RemoteSite.h"

namespace kelvo {
namespace {

constexpr Features kClientFeatures{
    .serverList = true,
    .smartSearch = true,
    .motionSearch = MotionSearchStyle::DetectorAreas,
    .imageEnhancement = true,
    .detectorSetup = true,
    .maskSetup = true,
};

constexpr char kProgramName[] = "teleview";

}  // namespace

RemoteSite::RemoteSite(VORN_NET::RecorderClient& client, const QString& folder)
    : client_(client), folder_(folder), maps_(client.control, folder) {
    for (const auto& [kind, name] : {std::pair{LogKind::System, "System"},
                                     {LogKind::Sensor, "Sensor"},
                                     {LogKind::Motion, "Motion"},
                                     {LogKind::User, "User"}})
        logs_.AddLogFile(kind, folder, name, kLogSizeLimit, false);
    connect(&client.control, &VORN_NET::CClientControl::ConnectionChanged, this, &Site::ConnectionChanged);
    connect(&client.control, &VORN_NET::CClientControl::ChannelCountChanged, this,
            &Site::ChannelCountChanged);
    connect(&client.users, &VORN_NET::UserClient::CurrentUserChanged, this, &Site::CurrentUserChanged);
    connect(&client.settings, &SettingsService::SystemChanged, this, &RemoteSite::ApplyLogSwitches);
}

RemoteSite::~RemoteSite() = default;

const Features& RemoteSite::GetFeatures() const {
    return kClientFeatures;
}

Status RemoteSite::Connect(const VORN_NET::Endpoint& recorder, const QString& user, const QString& password) {
    return client_.control.Connect({.recorder = recorder,
                                    .user = user,
                                    .password = password,
                                    .programName = kProgramName,
                                    .mapFolder = folder_ + "/E_Map"});
}

void RemoteSite::Disconnect() {
    client_.control.Disconnect();
}

void RemoteSite::ApplyLogSwitches() {
    const auto system = client_.settings.System();
    logs_.EnableLog(LogKind::System, system->SystemLog);
    logs_.EnableLog(LogKind::Sensor, system->SensorLog);
    logs_.EnableLog(LogKind::Motion, system->MotionLog);
    logs_.EnableLog(LogKind::User, system->UserLog);
}

}  // namespace kelvo
