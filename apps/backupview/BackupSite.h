#pragma once

#include <atomic>

#include "core/foundation/BackgroundWork.h"
#include "core/playback/StoreRecordings.h"
#include "core/site/Site.h"

namespace kelvo::backupview {

// Copies of a video store, of which no byte is ever changed. There are no cameras, no stored settings,
// no logs and no login. Damage is reported by one Warning, as soon as opening or playing meets it.
class BackupSite : public Site {
    Q_OBJECT

public:
    BackupSite();

    int ChannelCount() const override;
    bool IsConnected() const override { return true; }
    const Features& GetFeatures() const override;
    // No window of the player asks for it.
    LiveSource& Live() override { throw std::logic_error("A backup has no cameras"); }
    SettingsService& Settings() override { return *settings_; }
    RecordingSource& Recordings() override { return recordings_; }
    CLogFileManager& Logs() override { return logs_; }
    User_Group CurrentUser() const override { return {.User = "Player", .Rights = RightSet::All()}; }
    void Logout() override {}

    // In memory only; none at the start.
    const QStringList& Folders() const { return folders_; }
    // Opens them in the background, then names those in which nothing is recorded.
    void SetFolders(const QStringList& folders, std::function<void(const QStringList& empty)> done);

private:
    QStringList OpenFolders(const QStringList& folders);
    void NoteStoreStatus(const QString& line);

    const std::unique_ptr<SettingsService> settings_;
    CLogFileManager logs_;
    QStringList folders_;
    std::atomic<bool> damageReported_ = false;
    StorageSystem store_;
    StoreRecordings recordings_{store_};
    BackgroundWork opener_;
};

}  // namespace kelvo::backupview
