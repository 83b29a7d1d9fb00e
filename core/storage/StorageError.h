#pragma once

#include <QString>

namespace kelvo {
namespace VornStorage {

// The numbers are the store's public error codes.
enum class StorageError {
    None = 0,
    Unknown = 1,
    EmptyGop = 2,
    NoFolders = 3,
    FolderReadOnly = 4,
    ChannelNotAllowed = 5,
    DiskFull = 6,
    LimitReached = 7,
    InvalidFile = 8,
    NoSystemFrame = 9,
    WriteGopHeaderFailed = 10,
    WriteFrameHeaderFailed = 11,
    WriteFrameDataFailed = 12,
    WriteIndexFailed = 13,
    NoOldestDate = 14,
    NoSpecifiedDate = 15,
    InvalidSearch = 16,
    NoSuchDate = 17,
    NoSuchTime = 18,
    NoDataInFile = 19,
    InvalidFolderIndex = 20,
    NoData = 21,
    BeginningOfSearch = 22,
    EndOfSearch = 23,
    OpenFileFailed = 24,
    GopOverrun = 25,
    OutOfFrame = 26,
    NewSystemFrame = 27,
};

QString StorageErrorText(StorageError error);

constexpr bool IsLackOfSpace(StorageError error) {
    return error == StorageError::DiskFull || error == StorageError::LimitReached;
}

}  // namespace VornStorage

using VornStorage::StorageError;

}  // namespace kelvo
