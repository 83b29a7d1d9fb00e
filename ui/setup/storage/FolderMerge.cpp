#include "ui/setup/storage/FolderMerge.h"

#include <algorithm>

namespace kelvo {
namespace {

const FolderInfo* Find(const std::vector<FolderInfo>& folders, const QString& path) {
    const auto found = std::ranges::find(folders, path, &FolderInfo::path);
    return found == folders.end() ? nullptr : &*found;
}

// As set up, without what is measured.
FolderInfo SetUp(FolderInfo folder) {
    folder.free = folder.used = folder.reserve = 0;
    return folder;
}

bool IsSetUpAlike(const FolderInfo& first, const FolderInfo& second) {
    const FolderInfo a = SetUp(first), b = SetUp(second);
    return FieldsOf<FolderInfo>::Of(a) == FieldsOf<FolderInfo>::Of(b);
}

// Each channel is switched on its own.
void TakeChannels(const std::vector<int>& shown, const std::vector<int>& edited, std::vector<int>& stored) {
    const auto has = [](const std::vector<int>& channels, int channel) {
        return std::ranges::count(channels, channel) > 0;
    };
    std::erase_if(stored, [&](int channel) { return has(shown, channel) && !has(edited, channel); });
    for (const int channel : edited)
        if (!has(shown, channel) && !has(stored, channel))
            stored.push_back(channel);
    std::ranges::sort(stored);
}

void TakeFolder(const FolderInfo& shown, const FolderInfo& edited, FolderInfo& stored) {
    FolderInfo base = SetUp(shown), wanted = SetUp(edited);
    base.allowedChannels = wanted.allowedChannels = stored.allowedChannels;
    TakeEdits(base, wanted, stored);
    if (edited.allowedChannels != shown.allowedChannels)
        TakeChannels(shown.allowedChannels, edited.allowedChannels, stored.allowedChannels);
}

// Whether the window moved folders: whether its list is other than the folders it showed, in their order,
// followed by those that it added.
bool IsMoved(const std::vector<FolderInfo>& shown, const std::vector<FolderInfo>& edited) {
    std::vector<QString> unmoved, paths;
    for (const FolderInfo& folder : shown)
        if (Find(edited, folder.path))
            unmoved.push_back(folder.path);
    for (const FolderInfo& folder : edited) {
        if (!Find(shown, folder.path))
            unmoved.push_back(folder.path);
        paths.push_back(folder.path);
    }
    return paths != unmoved;
}

}  // namespace

std::vector<FolderInfo> MergedFolders(const std::vector<FolderInfo>& shown,
                                      const std::vector<FolderInfo>& edited, std::vector<FolderInfo> stored) {
    for (const FolderInfo& folder : shown)
        if (!Find(edited, folder.path))
            std::erase_if(stored, [&](const FolderInfo& kept) { return kept.path == folder.path; });
    for (const FolderInfo& folder : edited) {
        const FolderInfo* before = Find(shown, folder.path);
        const auto kept = std::ranges::find(stored, folder.path, &FolderInfo::path);
        if (kept != stored.end())
            TakeFolder(before ? *before : *kept, folder, *kept);
        else if (!before || !IsSetUpAlike(*before, folder))
            stored.push_back(folder);  // new here, or changed here and removed there
    }
    if (IsMoved(shown, edited)) {
        // The places of the folders that the window has, in its order.
        std::vector<size_t> places;
        std::vector<FolderInfo> moved;
        for (size_t i = 0; i < stored.size(); ++i) {
            if (Find(edited, stored[i].path)) {
                places.push_back(i);
                moved.push_back(stored[i]);
            }
        }
        const auto rank = [&](const FolderInfo& folder) {
            return std::ranges::find(edited, folder.path, &FolderInfo::path) - edited.begin();
        };
        std::ranges::stable_sort(moved, {}, rank);
        for (size_t i = 0; i < places.size(); ++i)
            stored[places[i]] = moved[i];
    }
    return stored;
}

}  // namespace kelvo
