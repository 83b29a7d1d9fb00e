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

StorageError FolderList::Place(int channel, const WriteNeed& need, const Attempt& attempt) {
    std::vector<FolderManager*> candidates = CandidatesFor(channel);
    for (bool recycled = false;; recycled = true) {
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
        // A disk that does not tell its free space gets one pass of overwriting; more would only empty it.
        if (recycled && std::ranges::all_of(shortOfSpace, &FolderManager::IsSpaceUnknown))
            return result;
        if (const std::optional<StorageError> refusal = RecycleOldestDate(need, result))
            return *refusal;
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

std::optional<StorageError> FolderList::RecycleOldestDate(const WriteNeed& need, StorageError shortage) {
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
    bool freed = false;
    for (FolderManager& folder : folders_) {
        if (folder.IsWritable())
            freed |= folder.RecycleOldest(*oldest, need);
    }
    return freed ? std::nullopt : std::optional(shortage);
}

bool FolderList::DeleteDatesBefore(FileTime cutoff, SteadyTime until) {
    for (FolderManager& folder : folders_) {
        if (folder.IsWritable() && !folder.DeleteDatesBefore(cutoff, until))
            return false;
    }
    return true;
}

bool FolderList::DeleteOldestDateBefore(FileTime cutoff, SteadyTime until) {
    const DateCode cutoffDate = FileTimeToCodes(cutoff).date;
    FolderManager* oldest = nullptr;
    for (FolderManager& folder : folders_) {
        const std::optional<DateCode> date = folder.IsWritable() ? folder.OldestDate() : std::nullopt;
        if (date && *date < cutoffDate && (!oldest || *date < *oldest->OldestDate()))
            oldest = &folder;
    }
    if (oldest) {
        oldest->DeleteOldestDate(until);
        return true;
    }
    return !DeleteDatesBefore(cutoff, until);
}

}  // namespace kelvo::VornStorage
