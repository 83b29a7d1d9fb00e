#pragma once

#include "core/platform/Status.h"
#include "core/storage/StorageTypes.h"

// StorageInfo.ini in the program's folder: the list of storage folders.
namespace kelvo::VornStorage {

// Without any folder in the file: "Record" in the program's folder.
std::vector<FolderInfo> LoadFolders(const QString& programFolder, int channelCount);
Status SaveFolders(const QString& programFolder, const std::vector<FolderInfo>& folders);

}  // namespace kelvo::VornStorage
