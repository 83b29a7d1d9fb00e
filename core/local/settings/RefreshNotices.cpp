#include "core/local/settings/RefreshNotices.h"

namespace kelvo {
namespace {

// It carries all channels, and every section that has no notice of its own.
constexpr char kGeneralNotice[] = "ServerReqRefreshCameraSet_General";

const std::map<ChannelSection, const char*> kChannelNotices = {
    {ChannelSection::Schedule, "ServerReqRefreshCameraSet_Schedual"},
    {ChannelSection::Motion, "ServerReqRefreshCameraSet_Motion"},
    {ChannelSection::Ptz, "ServerReqRefreshCameraSet_PTZ"},
};

void QueueChannelNotices(StreamingServer& server, const LocalSettings::SavedSections& changed) {
    bool general = false;
    for (const auto& [channel, sections] : changed) {
        for (const ChannelSection section : sections) {
            if (kChannelNotices.contains(section))
                server.QueueClientNotice(kChannelNotices.at(section), channel);
            else
                general = true;
        }
    }
    if (general)
        server.QueueClientNotice(kGeneralNotice);
}

}  // namespace

void SendRefreshNotices(const LocalSettings& settings, const UserAccounts& accounts,
                        StreamingServer& server) {
    const auto send = [&server](const char* name) {
        return [&server, name] { server.QueueClientNotice(name); };
    };
    QObject::connect(&settings, &LocalSettings::SystemSaved, &server, send("ServerReqRefreshSystemSet"));
    QObject::connect(&settings, &LocalSettings::DetectionsSaved, &server, send(kGeneralNotice));
    QObject::connect(&accounts, &UserAccounts::Saved, &server, send("ServerReqRefreshUserGroup"));
    QObject::connect(&settings, &LocalSettings::ChannelsSaved, &server,
                     [&server](const auto& changed) { QueueChannelNotices(server, changed); });
}

}  // namespace kelvo
