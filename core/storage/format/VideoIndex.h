#pragma once

#include "core/storage/StorageTypes.h"
#include "core/storage/format/EventIndex.h"

namespace kelvo::VornStorage {

// VideoIndex.idx: one bit for each channel, record kind and minute of a date. It is kept in memory and
// not mapped, because a mapped file on a disk that fills up or goes away kills the process.
// A channel or minute that it has no place for is never set.
class VideoIndex {
public:
    // Starts empty.
    VideoIndex(const DateDirectory& directory, int channelCount, DateCode date);

    // False when the file is missing or cut short.
    bool Load();
    bool HasChanges() const { return changed_; }
    void Flush();

    void SetMinute(int channel, RecordKind kind, TimeCode minute);
    void SetEvent(const EventIndexField& event);
    // Of every channel and kind.
    void ClearMinute(TimeCode minute);

    bool HasRecord(int channel, int hour, int minute) const;
    void GetPeriods(int channel, RecordKind kind, VornResultList& periods) const;

private:
    int ChannelCount() const;
    std::optional<size_t> BitIndex(int channel, RecordKind kind, int minuteOfDay) const;
    bool Get(int channel, RecordKind kind, int minuteOfDay) const;
    void Set(int channel, RecordKind kind, int minuteOfDay, bool value);

    const DateDirectory& directory_;
    const DateCode date_;
    QByteArray bits_;
    bool changed_ = true;
};

}  // namespace kelvo::VornStorage
