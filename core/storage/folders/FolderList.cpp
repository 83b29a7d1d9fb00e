#include "core/storage/folders/FolderList.h"

namespace kelvo::VornStorage {
namespace {

// Of the answers of several folders, the caller gets the one that ranks highest.
int Rank(StorageError error) {
    switch (error) {
        case StorageError::NoFolders:
            return 0;
        case StorageError::FolderReadOnly:
            return 1;
        case StorageError::ChannelNotAllowed:
            return 2;
        default:
            return 3;
        case StorageError::LimitReached:
            return 4;
        case StorageError::DiskFull:
            return 5;
        case StorageError::NoSystemFrame:  // there is room, so nothing may be overwritten for it
            return 6;
    }
}

}  // namespace

void FolderList::Assign(const std::vector<FolderInfo>& folders) {
    folderOfChannel_.clear();
    folders_.clear();
    for (const FolderInfo& folder : folders) {
        const FolderIdentity identity = IdentifyFolder(folder.path);
        const bool taken = identity && std::ranges::any_of(folders_, [&](const FolderManager& earlier) {
                               return earlier.IsWritable() && IdentifyFolder(earlier.Path()) == identity;
                           });
        folders_.emplace_back(folder, options_, taken);
    }
}

StorageError FolderList::Place(int channel, const Attempt& attempt) {
    std::vector<FolderManager*> candidates = CandidatesFor(channel);
    while (true) {
        StorageError result = StorageError::NoFolders;
        std::vector<FolderManager*> shortOfSpace;
        for (FolderManager* folder : candidates) {
            const StorageError error = attempt(*folder);
            if (error == StorageError::None) {
                folderOfChannel_[channel] = folder;
                return error;
            }
            if (IsLackOfSpace(error))
                shortOfSpace.push_back(folder);
            result = std::ranges::max(result, error, {}, Rank);
        }
        folderOfChannel_.erase(channel);
        if (!IsLackOfSpace(result) || options_.recycleStepMinutes == 0)
            return result;
        if (const StorageError error = RecycleOldestDate(); error != StorageError::None)
            return error;
        candidates = CandidatesFor(channel);
        std::erase_if(candidates,
                      [&](FolderManager* folder) { return std::ranges::count(shortOfSpace, folder) == 0; });
    }
}

std::vector<FolderManager*> FolderList::CandidatesFor(int channel) {
    const auto current = folderOfChannel_.find(channel);
    std::vector<FolderManager*> candidates;
    for (FolderManager& folder : folders_) {
        const bool isCurrent = current != folderOfChannel_.end() && current->second == &folder;
        candidates.insert(isCurrent ? candidates.begin() : candidates.end(), &folder);
    }
    return candidates;
}

StorageError FolderList::RecycleOldestDate() {
    std::optional<SearchUnit> oldest;
    for (FolderManager& folder : folders_) {
        const std::optional<SearchUnit> unit = folder.IsWritable() ? folder.GetOldestDate() : std::nullopt;
        if (unit && (!oldest || *unit < *oldest))
            oldest = unit;
    }
    if (!oldest) {
        return std::ranges::all_of(folders_, &FolderManager::IsWritable) ? StorageError::NoOldestDate
                                                                         : StorageError::FolderReadOnly;
    }
    for (FolderManager& folder : folders_) {
        if (folder.IsWritable())
            folder.RecycleOldest(*oldest);
    }
    return StorageError::None;
}

void FolderList::DeleteDatesBefore(FileTime cutoff) {
    for (FolderManager& folder : folders_) {
        if (folder.IsWritable())
            folder.DeleteDatesBefore(cutoff);
    }
}

}  // namespace kelvo::VornStorage
