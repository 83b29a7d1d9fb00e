#pragma once

#include "apps/backupview/BackupSite.h"
#include "apps/backupview/TLanguageForm.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "ui/playback/TPlayBack.h"
#include "ui/skin/Skin.h"
#include "ui/viewer/CMultiMonitor.h"

namespace kelvo::backupview {

// The running program: the language window, then the playback window on the folders that the user picks.
class BackupPlayer : public QObject {
    Q_OBJECT

public:
    // `folder` may hold files that override skin and languages, and is where exports are proposed.
    explicit BackupPlayer(const QString& folder);

    void Start();

signals:
    // The user has closed the language window or the playback window.
    void Ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenPlayer(const QString& languageCode);
    void ChooseFolders();
    void Warn(const QString& text);

    const CMultiMonitor monitors_;
    Skin skin_;
    ProcThread pool_;
    SystemSoundDevices sound_;
    BackupSite site_;
    PlaybackDesk desk_;
    TLanguageForm languages_;
    std::optional<TPlayBack> window_;
};

}  // namespace kelvo::backupview
