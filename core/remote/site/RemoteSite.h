#pragma once

#include "core/platform/ProcessorLoad.h"
#include "core/remote/maps/RemoteMaps.h"
#include "core/remote/site/RemoteLive.h"
#include "core/reports/PeopleCounter.h"
#include "core/site/OverloadWatch.h"
#include "core/site/Site.h"

namespace kelvo {

// The recorder that the client is logged in to, or none. Until a login has told the rights, nobody is
// logged in and nothing is allowed; the values of one recorder are never shown for the next.
// The client outlives it.
class RemoteSite : public Site {
    Q_OBJECT

public:
    static constexpr auto kLoadInterval = 5s;

    // `folder` is the client's own; its logs and maps lie there. `load` is the processors', in percent.
    RemoteSite(VORN_NET::RecorderClient& client, const QString& folder,
               std::function<float()> load = std::bind_front(&ProcessorLoad::GetCpuUsage, ProcessorLoad()));
    ~RemoteSite() override;

    int ChannelCount() const override { return client_.control.ChannelCount(); }
    bool IsConnected() const override { return client_.control.IsConnected(); }
    const Features& GetFeatures() const override;
    RemoteLive& Live() override { return live_; }
    VORN_NET::RemoteSettings& Settings() override { return client_.settings; }
    RecordingSource& Recordings() override { return client_.recordings; }
    CLogFileManager& Logs() override { return logs_; }
    User_Group CurrentUser() const override { return client_.users.CurrentUser(); }
    // From the asking for a login until the recorder's user table has come, unless it refuses the login.
    bool IsLearningUser() const override;
    // Ends the connection: the rights are the login's.
    void Logout() override { Disconnect(); }

    // Ends any connection first, and returns at once. The rest is told by ConnectionChanged and
    // CurrentUserChanged.
    Status Connect(const VORN_NET::Endpoint& recorder, const QString& user, const QString& password);
    void Disconnect();

    const QString& Folder() const { return folder_; }
    VORN_NET::RecorderClient& Client() { return client_; }
    RemoteMaps& Maps() { return maps_; }

signals:
    // The recorder has ended the login for good; the Warning that says why follows at once.
    void Dismissed();

private:
    void WatchLoad();

    VORN_NET::RecorderClient& client_;
    const QString folder_;
    CLogFileManager logs_;
    RemoteLive live_{client_, logs_, RemoteLive::Unseen::Events};
    RemoteMaps maps_;
    const std::function<float()> load_;
    OverloadWatch overload_;
    QTimer loadTimer_;
    PeopleCounter people_{folder_, logs_, SystemClock()};
    QTimer peopleTimer_;
};

}  // namespace kelvo
