#pragma once

#include <vector>

#include "core/config/RecordFields.h"
#include "core/storage/StorageTypes.h"

namespace kelvo {

template <>
struct FieldsOf<FolderInfo> {
    static auto Of(auto& f) {
        return std::tie(f.readOnly, f.limit, f.free, f.used, f.reserve, f.path, f.allowedChannels);
    }
};
static_assert(ListsEveryField<FolderInfo>);

// `stored` with what `edited` changed from `shown`, folder by folder, each known by its path: one that it
// removed leaves the list, one that it added joins its end (or is taken as the window has it where somebody
// else has added it too), a read-only mark, a limit and each allowed channel changed in one goes over the
// stored folder's. Folders that it moved take its order among themselves; the others keep their places. What
// is free and used is always as stored, as it is measured, not set.
std::vector<FolderInfo> MergedFolders(const std::vector<FolderInfo>& shown,
                                      const std::vector<FolderInfo>& edited, std::vector<FolderInfo> stored);

}  // namespace kelvo
