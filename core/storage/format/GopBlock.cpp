#include "core/storage/format/GopBlock.h"

namespace kelvo::VornStorage {
namespace {

constexpr QByteArrayView kMagic = "GOPH";
constexpr size_t kSearchChunkSize = 64 * 1024;

uint8_t EventFlags(const VornGOP& gop) {
    uint8_t flags = 0;
    for (const FramePtr& frame : gop) {
        flags |= (frame->type == FrameType::Motion ? 1 : 0) | (frame->type == FrameType::Alarm ? 2 : 0) |
                 (frame->type == FrameType::Detection ? 4 : 0);
    }
    return flags;
}

// Empty unless their lengths add up to `bodySize`.
std::vector<GopBlock::FrameHead> ReadFrameHeads(const File& file, uint64_t offset, size_t count,
                                                uint64_t bodySize) {
    const QByteArray bytes = file.ReadAt(offset, count * tagFrame::kHeadSize);
    ByteReader reader(AsBytes(bytes));
    std::vector<GopBlock::FrameHead> heads(count);
    uint64_t total = 0;
    for (GopBlock::FrameHead& head : heads) {
        head = reader.Read<GopBlock::FrameHead>();
        if (head.length < tagFrame::kHeadSize)
            return {};
        total += head.length;
    }
    return total == bodySize ? heads : std::vector<GopBlock::FrameHead>();
}

FramePtr ReadFrameData(const File& file, const GopBlock::FrameHead& head, uint64_t offset) {
    const MutableFramePtr frame =
        FrameFactor::CreateFrame(head.type, head.time, head.length - tagFrame::kHeadSize);
    return frame && file.ReadAt(offset, frame->MutableData()) ? frame : nullptr;
}

uint64_t DataOffset(const GopBlock& block, size_t index) {
    uint64_t offset = block.offset + GopBlock::kHeaderSize + block.frames.size() * tagFrame::kHeadSize;
    for (const GopBlock::FrameHead& head : std::span(block.frames).first(index))
        offset += head.length - tagFrame::kHeadSize;
    return offset;
}

// The first whole block at or behind `offset`.
std::optional<GopBlock> SearchForBlock(const File& file, uint64_t offset) {
    for (const uint64_t end = std::min<uint64_t>(file.Size(), UINT32_MAX); offset < end;
         offset += kSearchChunkSize) {
        const QByteArray chunk = file.ReadAt(offset, kSearchChunkSize + kMagic.size() - 1);
        for (qsizetype at = chunk.indexOf(kMagic); at >= 0; at = chunk.indexOf(kMagic, at + 1)) {
            if (std::optional<GopBlock> block = GopBlock::Read(file, offset + uint64_t(at)))
                return block;
        }
    }
    return std::nullopt;
}

}  // namespace

QByteArray GopBlock::EncodeHeads(uint16_t channel, const VornGOP& gop, uint32_t previous) {
    ByteWriter writer;
    writer.WriteBytes(AsBytes(kMagic.toByteArray()))
        .Write<FileTime>(gop.front()->time)
        .Write<uint16_t>(channel)
        .Write<uint16_t>(uint16_t(gop.size()))
        .Write<uint32_t>(uint32_t(BodySize(gop)))
        .Write<uint32_t>(previous)
        .Write<uint8_t>(EventFlags(gop));
    for (const FramePtr& frame : gop)
        writer.WriteBytes(frame->Record().first(tagFrame::kHeadSize));
    return writer.Data();
}

std::optional<GopBlock> GopBlock::Read(const File& file, uint64_t offset) {
    const QByteArray header = file.ReadAt(offset, kHeaderSize);
    ByteReader reader(AsBytes(header));
    reader.Skip(kMagic.size());
    const auto time = reader.Read<FileTime>();
    const auto channel = reader.Read<uint16_t>();
    const auto frameCount = reader.Read<uint16_t>();
    const auto bodySize = reader.Read<uint32_t>();
    const uint64_t end = offset + kHeaderSize + bodySize;
    if (!header.startsWith(kMagic) || end > std::min<uint64_t>(file.Size(), UINT32_MAX))
        return std::nullopt;

    std::vector<FrameHead> frames = ReadFrameHeads(file, offset + kHeaderSize, frameCount, bodySize);
    if (frames.empty() || frames.front().time != time)
        return std::nullopt;
    return GopBlock{uint32_t(offset), uint32_t(end), channel, std::move(frames)};
}

std::vector<GopBlock> GopBlock::FindAll(const File& file) {
    std::vector<GopBlock> blocks;
    for (uint64_t offset = 0;; offset = blocks.back().end) {
        std::optional<GopBlock> block = Read(file, offset);
        if (!block && !(block = SearchForBlock(file, offset)))
            return blocks;
        blocks.push_back(std::move(*block));
    }
}

FramePtr GopBlock::ReadFrame(const File& file, size_t index) const {
    return ReadFrameData(file, frames[index], DataOffset(*this, index));
}

VornGOP GopBlock::ReadFrames(const File& file, size_t count) const {
    VornGOP gop;
    uint64_t dataOffset = DataOffset(*this, 0);
    for (const FrameHead& head : std::span(frames).first(std::min(count, frames.size()))) {
        const FramePtr frame = ReadFrameData(file, head, dataOffset);
        if (!frame)
            return {};
        dataOffset += frame->Data().size();
        gop.push_back(frame);
    }
    return gop;
}

}  // namespace kelvo::VornStorage
