#include "core/storage/folders/FolderSpace.h"

namespace kelvo::VornStorage {
namespace {

constexpr uint64_t kReservePercent = 5;
constexpr uint64_t kMaxReserve = 256 << 20;

}  // namespace

FolderSpace::FolderSpace(uint64_t limit, ReadFreeBytes readFreeBytes)
    : limit_(limit), readFreeBytes_(std::move(readFreeBytes)) {}

StorageError FolderSpace::CheckSpace(uint64_t size) {
    if (free_ < reserve_ + size && !Refresh())
        return StorageError::DiskFull;
    if (free_ < reserve_ + size)
        return StorageError::DiskFull;
    return limit_ != 0 && used_ + reserve_ + size >= limit_ ? StorageError::LimitReached : StorageError::None;
}

void FolderSpace::SetUsed(uint64_t used, int64_t found) {
    used_ = uint64_t(std::max<int64_t>(0, int64_t(used_) + found));
    // What was deleted is free again, also for a disk that does not answer, so that one pass of
    // overwriting is not followed by another for every GOP that the pass made room for.
    free_ = used > used_ ? free_ - std::min(free_, used - used_) : free_ + (used_ - used);
    used_ = used;
    if (found != 0)
        ComputeReserve();
}

bool FolderSpace::Refresh() {
    const std::optional<uint64_t> free = readFreeBytes_();
    free_ = free.value_or(free_);
    unreadable_ = !free;
    ComputeReserve();
    return free.has_value();
}

void FolderSpace::SetUsedAtMost(uint64_t bytes) {
    if (std::exchange(usedAtMost_, bytes) != bytes)
        ComputeReserve();
}

void FolderSpace::ComputeReserve() {
    const uint64_t stored = std::max(used_, usedAtMost_);
    const uint64_t base = limit_ == 0 ? free_ + stored : std::min(free_ + stored, limit_);
    reserve_ = std::min(base * kReservePercent / 100, kMaxReserve);
}

}  // namespace kelvo::VornStorage
