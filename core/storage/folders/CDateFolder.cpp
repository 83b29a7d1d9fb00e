#include "core/storage/folders/CDateFolder.h"

#include <QDir>

#include "core/storage/folders/DateFolderRecovery.h"
#include "core/storage/format/GopBlock.h"

namespace kelvo::VornStorage {
namespace {

using Kind = CStorageMon::Kind;
using State = CStorageMon::State;

constexpr auto kIdleTime = 10s;
constexpr size_t kMaxOpenFiles = 8;

enum class Upkeep { CloseIdleFiles, SyncData, FlushEvents, FlushMinutes };
constexpr Upkeep kUpkeepSteps[] = {Upkeep::CloseIdleFiles, Upkeep::SyncData,     Upkeep::FlushEvents,
                                   Upkeep::SyncData,       Upkeep::FlushMinutes, Upkeep::SyncData};

CStorageMon::MonitorInfo BeingWritten(TimeCode minute) {
    return {Kind::DataFile, State::Writing, int32_t(minute)};
}

bool IsOfType(const EventIndexField& event, FrameType type) {
    if (type == kMotionAndAlarm)
        return event.type == FrameType::Motion || event.type == FrameType::Alarm;
    return event.type == type;
}

}  // namespace

CDateFolder::CDateFolder(DateDirectory directory, DateCode date, const StoreOptions& options, Opening opening)
    : directory_(std::move(directory)), date_(date), options_(options) {
    if (opening == Opening::Now)
        Files();
}

DateFiles& CDateFolder::Files() const {
    if (!files_) {
        files_ = std::make_unique<DateFiles>(directory_, date_, options_);
        RecoverDateFolder(*files_, options_);
        foundSize_ += int64_t(files_->totalSize) - int64_t(measuredSize_.value_or(0));
    }
    return *files_;
}

void CDateFolder::Abandon() {
    directory_.writable = false;
    if (files_)
        files_->directory.writable = false;
}

void CDateFolder::SetMeasuredSize(uint64_t size) {
    if (IsMeasured())
        return;
    foundSize_ += int64_t(size) - int64_t(measuredSize_.value_or(0));
    measuredSize_ = size;
    sizeIsKept_ = false;
}

void CDateFolder::SetKeptSize(uint64_t size) {
    if (files_ || measuredSize_)
        return;
    measuredSize_ = size;
    sizeIsKept_ = true;
    foundSize_ += int64_t(size);
}

CDateFolder::~CDateFolder() {
    if (files_)
        CloseWhere([](TimeCode, const OpenFile&) { return true; });
}

StorageError CDateFolder::WriteGOP(uint16_t channel, const FramePtr& systemFrame, const VornGOP& gop) {
    const TimeCode minute = FileTimeToCodes(gop.front()->time).time;
    OpenFile* open = OpenForWriting(minute);
    if (!open)
        return StorageError::InvalidFile;
    if (std::exchange(currentMinute_, minute) != minute)
        writtenSystemFrames_.clear();

    CVideoDataFile& file = *open->file;
    StorageError error = WriteSystemFrame(file, channel, systemFrame, gop.front()->time);
    const uint32_t offset = file.Index().offset;
    if (error == StorageError::None)
        error = file.WriteGOP(channel, gop);
    Files().SetSize(minute, file.Size());
    if (error != StorageError::None)
        return error;

    open->lastWrite = options_.clock->Steady();
    open->synced = false;
    IndexGOP(channel, gop, minute, offset);
    return StorageError::None;
}

CDateFolder::OpenFile* CDateFolder::OpenForWriting(TimeCode minute) {
    if (const auto open = openFiles_.find(minute); open != openFiles_.end()) {
        if (!open->second.file->IsDeleted())
            return &open->second;
        Close(minute);
    }
    if (openFiles_.size() >= kMaxOpenFiles)
        Close(std::ranges::min_element(openFiles_, {}, [](const auto& open) {
                  return open.second.lastWrite;
              })->first);

    const CAutoMon creating(Files().journal, {Kind::DataFile, State::Creating, int32_t(minute)});
    auto file = std::make_unique<CVideoDataFile>(Files().directory, minute, options_,
                                                 CVideoDataFile::IfMissing::Create);
    if (!file->IsOpen())
        return nullptr;
    {
        const CAutoMon appending(Files().journal, {Kind::FileIndex, State::Writing});
        Files().fileIndex.Append(minute);
    }
    Files().journal.AddEntry(BeingWritten(minute));
    return &(openFiles_[minute] = {std::move(file), options_.clock->Steady()});
}

StorageError CDateFolder::WriteSystemFrame(CVideoDataFile& file, uint16_t channel,
                                           const FramePtr& systemFrame, FileTime time) {
    if (writtenSystemFrames_[channel] == systemFrame)
        return StorageError::None;
    const FramePtr copy = FrameFactor::CreateFrame(FrameType::System, time, systemFrame->Data());
    const StorageError error = copy ? file.WriteGOP(channel, {copy}) : StorageError::NoSystemFrame;
    if (error == StorageError::None)
        writtenSystemFrames_[channel] = systemFrame;
    return error;
}

void CDateFolder::IndexGOP(uint16_t channel, const VornGOP& gop, TimeCode minute, uint32_t offset) {
    Files().videoIndex.SetMinute(channel, RecordKind::Video, minute);
    for (size_t i = 0; i < gop.size(); ++i) {
        if (!gop[i]->IsEvent())
            continue;
        const auto event = EventIndexField::For(*gop[i], channel, minute, offset, i);
        Files().eventIndex.Queue(event);
        Files().videoIndex.SetEvent(event);
    }
}

void CDateFolder::Close(TimeCode minute) {
    // The journal entry vouches for the file's events and minutes too, so they reach the disk first.
    Files().eventIndex.FlushEvents();
    Files().videoIndex.Flush();
    if (openFiles_.extract(minute).mapped().file->Commit())
        Files().journal.RemoveEntry(BeingWritten(minute));
    if (currentMinute_ == minute)
        currentMinute_.reset();
}

void CDateFolder::CloseWhere(const std::function<bool(TimeCode, const OpenFile&)>& condition) {
    for (auto next = openFiles_.begin(); next != openFiles_.end();) {
        const auto& [minute, open] = *next++;
        if (condition(minute, open))
            Close(minute);
    }
}

int CDateFolder::UpkeepStepCount() {
    return int(std::size(kUpkeepSteps));
}

void CDateFolder::Flush(std::vector<File>& toSync) {
    if (!files_)
        return;
    const Upkeep step = kUpkeepSteps[flushStep_];
    flushStep_ = (flushStep_ + 1) % UpkeepStepCount();
    switch (step) {
        case Upkeep::CloseIdleFiles:
            return CloseWhere([now = options_.clock->Steady()](TimeCode, const OpenFile& open) {
                return now - open.lastWrite >= kIdleTime;
            });
        case Upkeep::SyncData:
            for (auto& [minute, open] : openFiles_) {
                if (!std::exchange(open.synced, true))
                    toSync.push_back(open.file->DuplicateHandle());
            }
            return;
        case Upkeep::FlushEvents:
            return Files().eventIndex.FlushEvents();
        case Upkeep::FlushMinutes:
            return Files().videoIndex.Flush();
    }
}

void CDateFolder::RecycleMinutes(TimeCode time) {
    const CAutoMon recycling(Files().journal, {Kind::Recycle, State::Recycling, int32_t(time)});
    DeleteThrough(RecycleWindowEnd(time, options_.recycleStepMinutes));
}

bool CDateFolder::DeleteThrough(TimeCode last, SteadyTime until) {
    CloseWhere([last](TimeCode minute, const OpenFile&) { return minute <= last; });
    return Files().DeleteThrough(last, until);
}

bool CDateFolder::Delete(SteadyTime until) {
    if (!files_) {
        // Nothing of it is open, and nobody reads it: a reader would have looked at it.
        if (!deletion_)
            deletion_.emplace(directory_);
        if (!deletion_->Continue(*options_.clock, until))
            return false;
        deletion_.reset();
        for (const char* name : {kVideoIndexName, kEventIndexName, kFileIndexName, kJournalName})
            directory_.Remove(name);
        QDir().rmdir(directory_.path);
        Abandon();
        return true;
    }
    // A day that a reader looked at, as the minute bar does every day, goes in steps too.
    if (!DeleteThrough(kEndOfDay, until))
        return false;
    for (const char* name : {kVideoIndexName, kEventIndexName, kFileIndexName, kJournalName})
        Files().directory.Remove(name);
    QDir().rmdir(Files().directory.path);
    Abandon();
    return true;
}

std::optional<TimeCode> CDateFolder::GetOldestTime() const {
    return IsEmpty() ? std::nullopt : std::optional(Files().sizes.begin()->first);
}

std::vector<TimeCode> CDateFolder::ListDataFiles(TimeCode first, TimeCode last) const {
    std::vector<TimeCode> minutes;
    for (auto file = Files().sizes.lower_bound(first); file != Files().sizes.end() && file->first <= last;
         ++file)
        minutes.push_back(file->first);
    return minutes;
}

std::vector<GOPIndexField> CDateFolder::GetChannelIndex(TimeCode minute, uint16_t channel) const {
    if (const auto open = openFiles_.find(minute); open != openFiles_.end())
        return open->second.file->GetChannelIndex(channel);

    CVideoDataFile file(Files().directory, minute, options_);
    const bool expected = Minutes().HasRecord(channel, MinuteOfDay(minute) / 60, MinuteOfDay(minute) % 60);
    if (expected && file.IsOpen() && !file.Index().channels.contains(channel))
        file.Repair();
    return file.GetChannelIndex(channel);
}

FramePtr CDateFolder::ReadEventFrame(const EventIndexField& event) const {
    const File file(Files().directory.PathOf(DataFileName(event.minute)), File::Mode::Read);
    const std::optional<GopBlock> block = GopBlock::Read(file, event.gopOffset);
    if (!block || block->channel != event.channel || event.indexInGop >= block->frames.size())
        return nullptr;
    FramePtr frame = block->ReadFrame(file, event.indexInGop);
    const bool matches =
        frame && frame->type == event.type && frame->time == event.time && DataByte(*frame, 0) == event.state;
    return matches ? frame : nullptr;
}

void CDateFolder::SearchEvents(int channel, TimeCode first, TimeCode last, FrameType type,
                               std::vector<RecordEvent>& events) const {
    for (const EventIndexField& event : Files().eventIndex.Events()) {
        if (event.channel == channel && IsOfType(event, type) && event.minute >= first &&
            event.minute <= last)
            events.push_back({event.time, uint8_t(event.state)});
    }
}

}  // namespace kelvo::VornStorage
