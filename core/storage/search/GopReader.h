#pragma once

#include "core/storage/format/GopBlock.h"
#include "core/storage/search/GopCursor.h"

namespace kelvo::VornStorage {

// Reads one channel's GOPs through a handle of its own, which stays open while the file is the same.
class GopReader {
public:
    explicit GopReader(uint16_t channel) : channel_(channel) {}

    // At most `frameCount` frames. None when the GOP is damaged or has been overwritten.
    VornGOP ReadGOP(const GopCursor::Place& place, size_t frameCount);

private:
    std::optional<GopBlock> Locate(const GOPIndexField& field);

    const uint16_t channel_;
    QString path_;
    File file_;
    std::optional<std::vector<GopBlock>> allBlocks_;  // of the file, once its index has been wrong
};

}  // namespace kelvo::VornStorage
