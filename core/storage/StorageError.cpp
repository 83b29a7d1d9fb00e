#include "core/storage/StorageError.h"

namespace kelvo::VornStorage {
namespace {

constexpr const char* kTexts[] = {
    "No error",
    "Unknown error",
    "Frame list is empty",
    "No storage folders",
    "The folder is readonly",
    "The channel is not in the allowed list",
    "Disk space is not enough",
    "Reach the limitation size",
    "Invalid file handle",
    "No system frame",
    "Write gop header failed",
    "Write frame header failed",
    "Write frame data failed",
    "Write datafile index failed",
    "Can't get the oldest date/time code",
    "No specified date",
    "Invalid search handle",
    "The date doesn't exist",
    "The time doesn't exist",
    "No data in this file",
    "Invalid folder index",
    "No data",
    "the beginning of the search",
    "The end of the search",
    "Open video file failed",
    "Gop overrun",
    "Out of frame",
    "New system frame",
};
static_assert(std::size(kTexts) == size_t(StorageError::NewSystemFrame) + 1);

}  // namespace

QString StorageErrorText(StorageError error) {
    return size_t(error) < std::size(kTexts) ? kTexts[size_t(error)] : QString();
}

}  // namespace kelvo::VornStorage
