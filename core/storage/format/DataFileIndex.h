#pragma once

#include <map>
#include <vector>

#include "core/storage/format/File.h"
#include "core/storage/format/Names.h"

namespace kelvo::VornStorage {

// Where one GOP lies in its data file. Hour and date are the file's.
struct GOPIndexField {
    bool isSystem = false;
    std::chrono::milliseconds inHour{};
    uint32_t offset = 0;

    static GOPIndexField For(FileTime time, bool isSystem, uint32_t offset) {
        return {isSystem, std::chrono::floor<std::chrono::milliseconds>(time - time.Floor(1h)), offset};
    }
};

// The block that ends a closed data file: each channel's GOPs in write order.
struct DataFileIndex {
    // Nothing when the file has no index, or one that cannot be right for the file of `minute`.
    static std::optional<DataFileIndex> Read(const File& file, TimeCode minute);

    QByteArray Encode() const;
    uint64_t EncodedSize() const;

    uint32_t offset = 0;  // where the GOP blocks end and the index starts
    std::map<uint16_t, std::vector<GOPIndexField>> channels;
};

}  // namespace kelvo::VornStorage
