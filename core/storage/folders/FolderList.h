#pragma once

#include <deque>

#include "core/storage/folders/FolderManager.h"

namespace kelvo::VornStorage {

// The storage folders in their order, and which of them each channel records to. Not thread-safe.
class FolderList {
public:
    using Attempt = std::function<StorageError(FolderManager&)>;

    explicit FolderList(const StoreOptions& options) : options_(options) {}

    // Closes every folder before it opens the new ones.
    void Assign(const std::vector<FolderInfo>& folders);

    // Tries the channel's folder, then the others in order, until one succeeds; that one becomes the
    // channel's. When space is short and overwriting is on, recycles and tries again, but never deletes
    // the data file that `need` goes to.
    StorageError Place(int channel, const WriteNeed& need, const Attempt& attempt);
    // Until about `until`: false while some of it is left.
    bool DeleteDatesBefore(FileTime cutoff, SteadyTime until = SteadyTime::max());
    // One step of DeleteDatesBefore, until about `until`: of the oldest date of any writable folder that
    // lies before the cutoff's, or at last of what remains before the cutoff. False when that last is done.
    bool DeleteOldestDateBefore(FileTime cutoff, SteadyTime until);

    auto begin() { return folders_.begin(); }
    auto end() { return folders_.end(); }

private:
    std::vector<FolderManager*> CandidatesFor(int channel);
    // Nothing when it freed something; else why not, `shortage` when all that is left is the data
    // file being written.
    std::optional<StorageError> RecycleOldestDate(const WriteNeed& need, StorageError shortage);

    const StoreOptions& options_;
    std::deque<FolderManager> folders_;
    std::map<int, FolderManager*> folderOfChannel_;
};

}  // namespace kelvo::VornStorage
