#include "bench/support/Installation.h"

#include <sys/prctl.h>

#include <QDirIterator>
#include <csignal>

#include "core/config/SettingsStore.h"
#include "core/foundation/Texts.h"
#include "core/storage/StorageInfoFile.h"
#include "core/storage/StorageSystem.h"
#include "core/storage/format/Names.h"
#include "tests/support/Paths.h"

namespace kelvo::bench {
namespace {

constexpr qint64 kSmallestGop = 100'000;

void Check(const Status& status) {
    if (!status)
        qFatal("%s", qPrintable(status.Message()));
}

bool IsDataFile(const QFileInfo& file) {
    return file.suffix() == QFileInfo(VornStorage::DataFileName(0)).suffix();
}

}  // namespace

Installation::Installation(const Options& options) : folderLimit_(options.folderLimit) {
    qputenv("KELVO_ADMIN_PASSWORD", kAdminPassword);
    qputenv("KELVO_HOME", home_.Path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.Path().toUtf8());
    qputenv("QT_QPA_PLATFORM", options.platform);
    recorder_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    recorder_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Check(StorageSystem({.channelCount = EditionChannels()}, home_.Path()).SetFolderList(Folders()));

    CLogFileManager logs;
    SettingsStore settings(home_.Path(), EditionChannels(), 1, logs);
    Check(settings.Load());
    Check(settings.SaveCameraSettings([&](CameraList& list) {
        for (int channel = 0; channel < options.cameras.size(); ++channel) {
            list[channel].EnableCam = true;
            list[channel].IP = options.cameras[channel];
            for (auto& hour : list[channel].Scheduale.Modes)
                hour.fill(RecordMode::Normal);
        }
    }));
    if (options.streamingPort) {
        Check(settings.SaveSystemConfig([&](system_configure& system) {
            system.WebServer = true;
            system.ServerPort = options.streamingPort;
        }));
    }
}

void Installation::SetFolderLimit(uint64_t bytes) {
    folderLimit_ = bytes;
    Check(VornStorage::SaveFolders(home_.Path(), Folders()));
}

void Installation::SetKeepDays(int days) {
    CLogFileManager logs;
    SettingsStore settings(home_.Path(), EditionChannels(), 1, logs);
    Check(settings.Load());
    Check(settings.SaveSystemConfig([&](system_configure& system) {
        system.KeepVideoDaysEnable = days > 0;
        system.KeepVideoDays = days;
    }));
}

void Installation::Start() {
    recorder_.start(test::ProgramPath("recorder"), QStringList());
    if (!recorder_.waitForStarted())
        qFatal("The recorder does not start.");
}

void Installation::Stop() {
    recorder_.terminate();
    if (!recorder_.waitForFinished() || recorder_.exitStatus() != QProcess::NormalExit ||
        recorder_.exitCode() != 0)
        qFatal("The recorder did not stop cleanly.");
}

void Installation::Kill() {
    recorder_.kill();
    recorder_.waitForFinished();
}

void Installation::KeepLogs(const QString& folder) const {
    QDir().mkpath(folder);
    for (QDirIterator logs(home_.Path(), {"*.log", "*.old"}, QDir::Files, QDirIterator::Subdirectories);
         logs.hasNext();) {
        const QFileInfo log = logs.nextFileInfo();
        const QString kept = QDir(folder).filePath(QDir(home_.Path()).relativeFilePath(log.filePath()));
        QDir().mkpath(QFileInfo(kept).path());
        QFile::remove(kept);
        QFile::copy(log.filePath(), kept);
    }
}

bool Installation::HasVideo() const {
    for (QDirIterator files(video_.Path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        if (const QFileInfo file = files.nextFileInfo(); file.size() > kSmallestGop && IsDataFile(file))
            return true;
    }
    return false;
}

int Installation::DisplayOverloads() const {
    return int(home_.Read("System.log").count(UiText(Text::DisplayOverloaded).toUtf8()));
}

std::vector<FolderInfo> Installation::Folders() const {
    FolderInfo folder = FolderInfo::ForAllChannels(video_.Path(), EditionChannels());
    folder.limit = folderLimit_;
    return {folder};
}

}  // namespace kelvo::bench
