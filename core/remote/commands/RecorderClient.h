#pragma once

#include "core/remote/commands/KeyClient.h"
#include "core/remote/commands/LiveClient.h"
#include "core/remote/commands/RemoteRecordings.h"
#include "core/remote/commands/ReportClient.h"
#include "core/remote/commands/UserClient.h"
#include "core/remote/settings/RemoteSettings.h"

namespace kelvo::VORN_NET {

// The client's side of the command protocol: the line to a recorder, and one member for each subject,
// which makes that subject's requests and mirrors what the recorder tells of it. Start at
// `control.Connect`. The threads that wait in it must have ended before it goes.
struct RecorderClient {
    // `monitorCount` is this machine's.
    explicit RecorderClient(std::chrono::milliseconds answerTime = CClientControl::kAnswerTime,
                            int monitorCount = 1)
        : control(answerTime), settings(control, monitorCount) {
        QObject::connect(&cameras, &CameraClient::Relinking, &live, &LiveClient::ExpectNewLink);
        QObject::connect(&cameras, &CameraClient::Relinked, &live, &LiveClient::NewLinkMade);
        cameras.FollowLinks(live);
        cameras.SaveOutputsThrough(keys);
    }

    // The listeners must fall silent before their owners go.
    ~RecorderClient() {
        control.blockSignals(true);
        control.Disconnect();
    }

    CClientControl control;
    LiveClient live{control};
    RemoteSettings settings;
    SystemClient& system = settings.Systems();
    UserClient users{control};
    KeyClient keys{control, live};
    CameraClient& cameras = settings.Cameras();
    RemoteRecordings recordings{control};
    ReportClient reports{control};
};

}  // namespace kelvo::VORN_NET
