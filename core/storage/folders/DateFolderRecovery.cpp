#include "core/storage/folders/DateFolderRecovery.h"

#include "core/foundation/Texts.h"
#include "core/storage/format/CVideoDataFile.h"

namespace kelvo::VornStorage {
namespace {

using Kind = CStorageMon::Kind;
using State = CStorageMon::State;

// Pre-recording writes an event up to this many minutes after later ones of other channels.
constexpr int kEventDisorderMinutes = 10;

class Recovery {
public:
    Recovery(DateFiles& files, const StoreOptions& options) : files_(files), options_(options) {}

    void Run() {
        Show(Text::CheckingStorageSystem);
        RepairDataFiles();
        Show(Text::CheckingFileIndex);
        const bool fileIndexAgrees = CheckFileIndex();
        Show(Text::CheckingEventTable);
        CheckEventIndex();
        Show(Text::CheckingVideoIndex);
        CheckVideoIndex();
        // Only now: until the other two are mended, its disagreement is what marks their stale minutes.
        if (!fileIndexAgrees)
            WriteFileIndex();
        FinishRecycling();
        files_.journal.Clear();
    }

private:
    template <class... Arguments>
    void Show(Text text, const Arguments&... arguments) const {
        options_.showStatus(UiText(text, arguments...));
    }

    bool WasBeingCreated(Kind kind) const { return files_.journal.Holds({kind, State::Creating}); }
    bool HasDataFiles() const { return !files_.sizes.empty(); }
    CVideoDataFile Open(TimeCode minute) const { return {files_.directory, minute, options_}; }

    void RepairDataFiles() {
        for (const CStorageMon::MonitorInfo& entry : files_.journal.Entries()) {
            const auto minute = TimeCode(entry.number);
            if (entry.kind != Kind::DataFile || !files_.sizes.contains(minute))
                continue;
            staleMinutes_.insert(minute);
            const CVideoDataFile file = Open(minute);
            if (!file.IsOpen())
                continue;
            const bool neverUsed = entry.state == State::Creating && file.Index().channels.empty();
            const bool removed = neverUsed && files_.directory.Remove(DataFileName(minute));
            files_.SetSize(minute, removed ? std::nullopt : std::optional(file.Size()));
        }
    }

    bool CheckFileIndex() {
        if (WasBeingCreated(Kind::FileIndex) || !files_.fileIndex.IsIntact()) {
            if (HasDataFiles()) {
                Show(Text::FileIndexError);
                Show(Text::RebuildingFileIndex, files_.sizes.size());
            }
            return false;
        }
        const std::set<TimeCode> listed = files_.fileIndex.Minutes();
        const std::set<TimeCode> present = files_.Minutes();
        std::ranges::set_symmetric_difference(listed, present,
                                              std::inserter(staleMinutes_, staleMinutes_.end()));
        return listed == present;
    }

    void WriteFileIndex() {
        const CAutoMon creating(files_.journal, {Kind::FileIndex, State::Creating});
        files_.fileIndex.Replace(files_.Minutes());
    }

    void CheckEventIndex() {
        const Table::Condition condition =
            WasBeingCreated(Kind::EventIndex) ? Table::Condition::Missing : files_.eventIndex.Check();
        if (condition == Table::Condition::Intact && staleMinutes_.empty())
            return;

        std::vector<EventIndexField> events;
        if (condition != Table::Condition::Missing)
            events = files_.eventIndex.Events();
        std::erase_if(events,
                      [&](const EventIndexField& event) { return !files_.sizes.contains(event.minute); });
        if (condition != Table::Condition::Intact && HasDataFiles()) {
            Show(Text::EventTableError);
            MarkStaleFrom(events.empty() ? 0 : MinuteOfDay(events.back().minute) - kEventDisorderMinutes);
        }
        std::erase_if(events,
                      [&](const EventIndexField& event) { return staleMinutes_.contains(event.minute); });
        CollectEvents(events);
        std::ranges::stable_sort(events, {}, &EventIndexField::minute);

        const CAutoMon creating(files_.journal, {Kind::EventIndex, State::Creating});
        files_.eventIndex.Replace(events);
    }

    void MarkStaleFrom(int minuteOfDay) {
        for (const auto& [minute, size] : files_.sizes) {
            if (MinuteOfDay(minute) >= minuteOfDay)
                staleMinutes_.insert(minute);
        }
    }

    void CollectEvents(std::vector<EventIndexField>& events) const {
        const SteadyTime start = options_.clock->Steady();
        const auto total = int(staleMinutes_.size());
        int done = 0;
        for (const TimeCode minute : staleMinutes_) {
            std::ranges::move(Open(minute).CollectEvents(), std::back_inserter(events));
            ++done;
            const auto remaining = (options_.clock->Steady() - start) / done * (total - done);
            Show(Text::RebuildingEventTable, done, total, remaining / 1min, remaining / 1s % 60);
        }
    }

    void CheckVideoIndex() {
        if ((WasBeingCreated(Kind::VideoIndex) || !files_.videoIndex.Load()) && HasDataFiles()) {
            Show(Text::VideoIndexError);
            MarkStaleFrom(0);
        }
        if (!staleMinutes_.empty())
            MarkMinutesAnew();
        if (files_.videoIndex.HasChanges()) {
            const CAutoMon creating(files_.journal, {Kind::VideoIndex, State::Creating});
            files_.videoIndex.Flush();
        }
    }

    void MarkMinutesAnew() {
        int done = 0;
        for (const TimeCode minute : staleMinutes_) {
            Show(Text::RebuildingVideoIndex, done++, staleMinutes_.size());
            files_.videoIndex.ClearMinute(minute);
            const CVideoDataFile file = Open(minute);
            for (const auto& [channel, entries] : file.Index().channels)
                files_.videoIndex.SetMinute(channel, RecordKind::Video, minute);
        }
        for (const EventIndexField& event : files_.eventIndex.Events())
            files_.videoIndex.SetEvent(event);
    }

    void FinishRecycling() {
        if (!files_.directory.writable || options_.recycleStepMinutes == 0)
            return;
        for (const CStorageMon::MonitorInfo& entry : files_.journal.Entries()) {
            if (entry.kind == Kind::Recycle && entry.state == State::Recycling &&
                TimeCode(entry.number) <= kEndOfDay)
                files_.DeleteThrough(RecycleWindowEnd(TimeCode(entry.number), options_.recycleStepMinutes));
        }
    }

    DateFiles& files_;
    const StoreOptions& options_;
    // The minutes about which the event index and the video index may be wrong.
    std::set<TimeCode> staleMinutes_;
};

}  // namespace

void RecoverDateFolder(DateFiles& files, const StoreOptions& options) {
    Recovery(files, options).Run();
}

}  // namespace kelvo::VornStorage
