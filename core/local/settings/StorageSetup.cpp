#include "core/local/settings/StorageSetup.h"

#include <QStorageInfo>

#include "core/platform/Files.h"
#include "core/site/SettingsChecks.h"
#include "core/storage/format/Names.h"

namespace kelvo {
namespace {

uint64_t CalcRecordDataSize(const QString& path) {
    uint64_t size = 0;
    for (const VornStorage::DateCode date : VornStorage::ListDates(path)) {
        for (const QFileInfo& file :
             QDir(VornStorage::DateFolderPath(path, date)).entryInfoList(QDir::Files)) {
            if (VornStorage::ParseDataFileName(file.fileName()))
                size += file.size();
        }
    }
    return size;
}

}  // namespace

void ApplyOverwriteRule(StorageSystem& storage, const system_configure& system) {
    storage.SetRecycleStepMinutes(system.OverwriteDisk ? VornStorage::kRecycleStepMinutes : 0);
}

void ApplyStorageRules(StorageSystem& storage, const system_configure& system) {
    ApplyOverwriteRule(storage, system);
    storage.SetKeepDays(system.KeepVideoDaysEnable ? system.KeepVideoDays : 0);
}

// The days come first: the old ones must not purge a folder that is added together with new ones.
Status SaveStorageSettings(const StorageSettings& settings, SettingsStore& store, StorageSystem& storage) {
    Status saved = CheckStorage(settings);
    if (saved) {
        saved = store.SaveSystemConfig([&](system_configure& system) {
            system.KeepVideoDaysEnable = settings.keepDaysEnabled;
            system.KeepVideoDays = settings.keepDays;
        });
    }
    if (!saved)
        return saved;
    storage.SetKeepDays(0);
    saved = storage.SetFolderList(settings.folders);
    ApplyStorageRules(storage, *store.System());
    return saved;
}

std::vector<FolderInfo> Measured(std::vector<FolderInfo> folders, const StorageSystem& storage) {
    const std::vector<FolderInfo> inUse = storage.GetDiskInformation();
    for (FolderInfo& folder : folders) {
        // Nothing writes to a folder that is not in use, so it is counted only once.
        if (const auto known = std::ranges::find(inUse, folder.path, &FolderInfo::path); known != inUse.end())
            folder.used = known->used;
        else if (folder.used == 0)
            folder.used = CalcRecordDataSize(folder.path);

        if (const QStorageInfo disk(folder.path); IsDirectory(folder.path) && disk.isReady())
            folder.free = disk.bytesAvailable();
    }
    return folders;
}

}  // namespace kelvo
