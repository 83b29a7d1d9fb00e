#include "core/storage/search/GopReader.h"

namespace kelvo::VornStorage {

VornGOP GopReader::ReadGOP(const GopCursor::Place& place, size_t frameCount) {
    if (place.path != path_ || !file_ || file_.IsDeleted()) {
        path_ = place.path;
        file_ = File(path_, File::Mode::Read);
        allBlocks_.reset();
    }
    const std::optional<GopBlock> block = Locate(place.field);
    return block ? block->ReadFrames(file_, frameCount) : VornGOP();
}

std::optional<GopBlock> GopReader::Locate(const GOPIndexField& field) {
    const auto isWanted = [&](const GopBlock& block) {
        return block.channel == channel_ && block.IsSystem() == field.isSystem &&
               GOPIndexField::For(block.Time(), block.IsSystem(), block.offset).inHour == field.inHour;
    };
    std::optional<GopBlock> indexed = GopBlock::Read(file_, field.offset);
    if (indexed && isWanted(*indexed))
        return indexed;

    // The block is damaged, or the entry is: its offset, or else its time or flag.
    if (!allBlocks_)
        allBlocks_ = GopBlock::FindAll(file_);
    if (const auto found = std::ranges::find_if(*allBlocks_, isWanted); found != allBlocks_->end())
        return *found;
    return indexed && indexed->channel == channel_ ? indexed : std::nullopt;
}

}  // namespace kelvo::VornStorage
