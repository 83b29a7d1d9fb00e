#pragma once

#include <QCoreApplication>

#include "core/foundation/CommonProcThread.h"
#include "core/local/cards/LocalCards.h"
#include "core/local/commands/NetCommandFP.h"
#include "core/local/live/LocalLive.h"
#include "core/local/mail/EventMail.h"
#include "core/local/maps/LocalMaps.h"
#include "core/local/server/StreamingServer.h"
#include "core/local/settings/LocalSettings.h"
#include "core/local/supervisor/Supervisor.h"
#include "core/playback/StoreRecordings.h"
#include "core/site/Site.h"

namespace kelvo {

class WebServerSet;

struct LocalSiteOptions {
    QString folder;  // the program's
    int channelCount = EditionChannels();
    int monitorCount = 1;
    const Clock* clock = &SystemClock();
    Machine machine;
    QString mailProgram = QCoreApplication::applicationDirPath() + "/postrunner";
};

// The running recorder, without its windows. It starts in steps, which a splash can show:
//
//     LocalSite site({.folder = folder});
//     site.CreateStorage(showStatus);
//     site.Store().ReadScreenSplitSet(liveArea);
//     site.Store().Load();      // after a failure the program must end
//     site.StartServices();     // from here on Live() exists and windows can be made
//     site.ConnectCameras();
//
// The destructor shuts down in order and leaves everything that is due in the store, within three seconds
// whatever the cameras and the mail server do. Windows go first, after BeginStop.
class LocalSite : public Site {
    Q_OBJECT

public:
    explicit LocalSite(LocalSiteOptions options);
    ~LocalSite() override;

    // Opens, checks and repairs the video store. `showStatus` is called only until this returns.
    void CreateStorage(const std::function<void(const QString&)>& showStatus = {});
    // Logs, recording, supervision, mail and the two servers. Connect to Warning first.
    void StartServices();
    // Waits for no camera.
    void ConnectCameras();
    // The start of the stop: the jobs and the streaming server stop, and the links to the cameras end,
    // and with them the reads that windows may still wait for; the events under way end. Nothing after
    // it records. The destructor does it when it has not been done.
    void BeginStop();

    int ChannelCount() const override { return options_.channelCount; }
    bool IsConnected() const override { return true; }
    const Features& GetFeatures() const override;
    LocalLive& Live() override { return *live_; }
    LocalSettings& Settings() override { return settings_; }
    RecordingSource& Recordings() override { return *recordings_; }
    CLogFileManager& Logs() override { return logs_; }

    // A login through Accounts(), a logout and manual recording give their Message and log line by
    // themselves.
    User_Group CurrentUser() const override { return accounts_.CurrentUser(); }
    void Logout() override;
    // For an idle operator: a Message, but no log line.
    void AutoLogout();

    const QString& Folder() const { return options_.folder; }
    SettingsStore& Store() { return store_; }
    UserAccounts& Accounts() { return accounts_; }
    StorageSystem& Storage() { return *storage_; }
    CameraCards& Cards() { return *cards_; }
    LocalMaps& Maps() { return maps_; }
    StreamingServer& Server() { return server_; }
    const VORN_NET::NetCommandFP& Commands() const { return *commands_; }
    optolink::Library& CameraLibrary() { return library_; }

signals:
    // A remote client has asked for a camera to be connected anew.
    void RemoteReconnectBegun();
    // For a box that blocks nothing, under a caption of its own.
    void Notice(kelvo::Text caption, const QString& text);

private:
    void AddLogs();
    void StartMail();
    void ConnectServices();
    void OnCurrentUserChanged();
    void ReportUserAction(const QString& line);
    void ReportFailure(const QString& text);

    const LocalSiteOptions options_;
    CLogFileManager logs_;
    SettingsStore store_;
    LocalSettings settings_;
    StreamingServer server_;
    UserAccounts accounts_;
    optolink::Library library_;
    LocalMaps maps_;
    bool wasLoggedIn_ = false;

    std::unique_ptr<StorageSystem> storage_;
    std::optional<StoreRecordings> recordings_;
    std::unique_ptr<LocalLive> live_;
    std::unique_ptr<VORN_NET::NetCommandFP> commands_;
    std::unique_ptr<WebServerSet> web_;
    std::unique_ptr<LocalCards> cards_;
    std::unique_ptr<EventMail> mail_;
    std::unique_ptr<Supervisor> supervisor_;
    CommonProcThread jobs_;
    std::optional<QDeadlineTimer> mailDeadline_;  // from the start of the stop
};

}  // namespace kelvo
