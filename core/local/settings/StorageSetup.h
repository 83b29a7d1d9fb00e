#pragma once

#include "core/config/SettingsStore.h"
#include "core/site/StorageSettings.h"
#include "core/storage/StorageSystem.h"

// Between the settings and the video store. All of this may wait for a disk.
namespace kelvo {

void ApplyOverwriteRule(StorageSystem& storage, const system_configure& system);
// The overwrite rule and the days to keep, which deletes older recordings at once.
void ApplyStorageRules(StorageSystem& storage, const system_configure& system);

Status SaveStorageSettings(const StorageSettings& settings, SettingsStore& store, StorageSystem& storage);

// A folder whose disk does not answer keeps its free bytes.
std::vector<FolderInfo> Measured(std::vector<FolderInfo> folders, const StorageSystem& storage);

}  // namespace kelvo
