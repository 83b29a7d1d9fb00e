#pragma once

#include <tuple>

#include "core/storage/StorageTypes.h"

namespace kelvo {

// What the storage set-up saves.
struct StorageSettings {
    std::vector<FolderInfo> folders;
    bool keepDaysEnabled = false;
    int keepDays = 0;

    static auto KeepDays(auto& storage) { return std::tie(storage.keepDaysEnabled, storage.keepDays); }
};

// Whether both lists are set up alike. What is free and used does not count.
inline bool SameFolders(const std::vector<FolderInfo>& first, const std::vector<FolderInfo>& second) {
    const auto setup = [](const FolderInfo& folder) {
        return std::tie(folder.path, folder.limit, folder.readOnly, folder.allowedChannels);
    };
    return std::ranges::equal(first, second, {}, setup, setup);
}

}  // namespace kelvo
