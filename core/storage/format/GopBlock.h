#pragma once

#include "core/storage/VornGOP.h"
#include "core/storage/format/File.h"

namespace kelvo::VornStorage {

// A GOP as it lies in a data file: a header, the head of each frame, then the data of each frame.
struct GopBlock {
    static constexpr size_t kHeaderSize = 25;
    static constexpr uint32_t kNoPrevious = 0xFFFFFFFF;

    struct FrameHead {
        uint32_t length;
        FrameType type;
        FileTime time;
    };

    // Header and frame heads for `gop`. `previous` is the offset of the channel's block before it.
    static QByteArray EncodeHeads(uint16_t channel, const VornGOP& gop, uint32_t previous);
    // Nothing unless the block is whole and its header agrees with its frame heads.
    static std::optional<GopBlock> Read(const File& file, uint64_t offset);
    // Every whole block of the file, also those behind a damaged stretch.
    static std::vector<GopBlock> FindAll(const File& file);

    FileTime Time() const { return frames.front().time; }
    // Only a system frame that stands alone describes a stream; a writer may have put video behind one.
    bool IsSystem() const { return frames.size() == 1 && frames.front().type == FrameType::System; }

    // Null when it cannot be read.
    FramePtr ReadFrame(const File& file, size_t index) const;
    // The first `count` frames; none when one of them cannot be read.
    VornGOP ReadFrames(const File& file, size_t count) const;

    uint32_t offset = 0;
    uint32_t end = 0;
    uint16_t channel = 0;
    std::vector<FrameHead> frames;  // never empty
};

}  // namespace kelvo::VornStorage
