#include "core/storage/format/CVideoDataFile.h"

#include "core/foundation/Texts.h"
#include "core/storage/format/GopBlock.h"

namespace kelvo::VornStorage {
namespace {

// Offsets have 32 bits, and the index needs its place too.
constexpr uint64_t kMaxFileSize = UINT32_MAX - 1024;

File Open(const DateDirectory& directory, const QString& name, bool create) {
    const QString path = directory.PathOf(name);
    if (create)
        return directory.writable ? File(path, File::Mode::UpdateOrCreate) : File();
    if (File file = directory.writable ? File(path, File::Mode::Update) : File())
        return file;
    return {path, File::Mode::Read};
}

}  // namespace

CVideoDataFile::CVideoDataFile(const DateDirectory& directory, TimeCode minute, const StoreOptions& options,
                               IfMissing ifMissing)
    : directory_(directory),
      minute_(minute),
      options_(options),
      file_(Open(directory, DataFileName(minute), ifMissing == IfMissing::Create)) {
    if (!file_)
        return;
    if (ifMissing == IfMissing::Create && file_.Size() == 0)
        indexOnDisk_ = false;
    else if (std::optional<DataFileIndex> index = DataFileIndex::Read(file_, minute))
        index_ = std::move(*index);
    else
        Repair();
}

CVideoDataFile::~CVideoDataFile() {
    WriteIndex();
}

StorageError CVideoDataFile::WriteGOP(uint16_t channel, const VornGOP& gop) {
    if (!HasRoomFor(channel, gop))
        return StorageError::WriteFrameDataFailed;
    if (!file_ || (indexOnDisk_ && !file_.Resize(index_.offset)))
        return StorageError::InvalidFile;
    indexOnDisk_ = false;

    const auto last = lastBlockOfChannel_.find(channel);
    const QByteArray heads = GopBlock::EncodeHeads(
        channel, gop, last == lastBlockOfChannel_.end() ? GopBlock::kNoPrevious : last->second);
    std::vector<Bytes> pieces{AsBytes(heads)};
    for (const FramePtr& frame : gop)
        pieces.push_back(frame->Data());

    const uint32_t offset = index_.offset;
    if (!file_.WriteAt(offset, pieces)) {
        const bool headsWritten = file_.Size() >= offset + uint64_t(heads.size());
        file_.Resize(offset);
        return headsWritten ? StorageError::WriteFrameDataFailed : StorageError::WriteGopHeaderFailed;
    }
    lastBlockOfChannel_[channel] = offset;
    index_.channels[channel].push_back(GOPIndexField::For(gop.front()->time, IsSystemGOP(gop), offset));
    index_.offset += uint32_t(GopBlock::kHeaderSize + BodySize(gop));
    return StorageError::None;
}

bool CVideoDataFile::HasRoomFor(uint16_t channel, const VornGOP& gop) const {
    const auto section = index_.channels.find(channel);
    return gop.size() <= UINT16_MAX && Size() + BodySize(gop) <= kMaxFileSize &&
           (section == index_.channels.end() || section->second.size() < UINT16_MAX);
}

bool CVideoDataFile::Commit() {
    return WriteIndex() && file_.Sync();
}

bool CVideoDataFile::WriteIndex() {
    if (!indexOnDisk_ && directory_.writable)
        indexOnDisk_ = file_.WriteAt(index_.offset, index_.Encode()) && file_.Resize(Size());
    return indexOnDisk_;
}

void CVideoDataFile::Repair() {
    options_.showStatus(UiText(Text::Repairing, directory_.PathOf(DataFileName(minute_))));
    index_ = {};
    for (const GopBlock& block : GopBlock::FindAll(file_)) {
        index_.channels[block.channel].push_back(
            GOPIndexField::For(block.Time(), block.IsSystem(), block.offset));
        index_.offset = block.end;
    }
    // What the disk refused this time may be readable the next, so the file stays as it is.
    if (file_.HadReadError() || file_.Size() > UINT32_MAX) {
        file_ = File();
        return;
    }
    indexOnDisk_ = false;
    Commit();
}

std::vector<GOPIndexField> CVideoDataFile::GetChannelIndex(uint16_t channel) const {
    const auto section = index_.channels.find(channel);
    return section == index_.channels.end() ? std::vector<GOPIndexField>() : section->second;
}

std::vector<EventIndexField> CVideoDataFile::CollectEvents() const {
    std::vector<EventIndexField> events;
    for (const GopBlock& block : GopBlock::FindAll(file_)) {
        for (size_t i = 0; i < block.frames.size(); ++i) {
            if (!KindOfEvent(block.frames[i].type))
                continue;
            if (const FramePtr frame = block.ReadFrame(file_, i))
                events.push_back(EventIndexField::For(*frame, block.channel, minute_, block.offset, i));
        }
    }
    return events;
}

}  // namespace kelvo::VornStorage
