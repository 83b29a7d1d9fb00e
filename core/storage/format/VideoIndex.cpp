#include "core/storage/format/VideoIndex.h"

namespace kelvo::VornStorage {
namespace {

constexpr int kKindCount = 4;
constexpr int kBytesPerChannel = kKindCount * kMinutesPerDay / 8;
constexpr uint64_t kMaxFileSize = 1024 * kBytesPerChannel;

}  // namespace

VideoIndex::VideoIndex(const DateDirectory& directory, int channelCount, DateCode date)
    : directory_(directory), date_(date), bits_(channelCount * kBytesPerChannel, '\0') {}

bool VideoIndex::Load() {
    const File file(directory_.PathOf(kVideoIndexName), File::Mode::Read);
    const QByteArray stored = file.ReadAt(0, std::min(file.Size(), kMaxFileSize));
    if (stored.isEmpty() || stored.size() % kBytesPerChannel != 0)
        return false;
    changed_ = stored.size() < bits_.size();
    bits_ = stored.leftJustified(bits_.size(), '\0');
    return true;
}

void VideoIndex::Flush() {
    if (!changed_ || !directory_.writable)
        return;
    File file(directory_.PathOf(kVideoIndexName), File::Mode::UpdateOrCreate);
    if (file.WriteAt(0, bits_) && file.Resize(uint64_t(bits_.size())) && file.Sync())
        changed_ = false;
    else
        directory_.Remove(kVideoIndexName);  // better rebuilt than trusted
}

void VideoIndex::SetMinute(int channel, RecordKind kind, TimeCode minute) {
    Set(channel, kind, MinuteOfDay(minute), true);
}

void VideoIndex::SetEvent(const EventIndexField& event) {
    // A GOP that runs past midnight stays with the day it began in, and so do its events.
    const SearchUnit unit = FileTimeToCodes(event.time);
    if (const std::optional<RecordKind> kind = KindOfEvent(event.type))
        SetMinute(event.channel, *kind, unit.date == date_ ? unit.time : event.minute);
}

void VideoIndex::ClearMinute(TimeCode minute) {
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        for (int kind = 0; kind < kKindCount; ++kind)
            Set(channel, RecordKind(kind), MinuteOfDay(minute), false);
    }
}

bool VideoIndex::HasRecord(int channel, int hour, int minute) const {
    if (hour < kAnyHour || hour >= 24 || minute < kAnyMinute || minute >= 60)
        return false;
    const int first = hour == kAnyHour ? 0 : hour * 60 + std::max(minute, 0);
    const int count = hour == kAnyHour ? kMinutesPerDay : minute == kAnyMinute ? 60 : 1;
    for (int minuteOfDay = first; minuteOfDay < first + count; ++minuteOfDay) {
        if (Get(channel, RecordKind::Video, minuteOfDay))
            return true;
    }
    return false;
}

void VideoIndex::GetPeriods(int channel, RecordKind kind, VornResultList& periods) const {
    const FileTime midnight = CodesToFileTime({date_});
    for (int minute = 0; minute < kMinutesPerDay; ++minute) {
        if (!Get(channel, kind, minute))
            continue;
        const FileTime start = midnight + minute * 1min;
        if (!Get(channel, kind, minute - 1))
            periods.push_back({.start = start});
        periods.back().stop = start + 1min - 1ms;
    }
}

int VideoIndex::ChannelCount() const {
    return int(bits_.size() / kBytesPerChannel);
}

std::optional<size_t> VideoIndex::BitIndex(int channel, RecordKind kind, int minuteOfDay) const {
    const auto isBelow = [](int value, int count) { return value >= 0 && value < count; };
    if (!isBelow(channel, ChannelCount()) || !isBelow(int(kind), kKindCount) ||
        !isBelow(minuteOfDay, kMinutesPerDay))
        return std::nullopt;
    return (channel * kKindCount + int(kind)) * kMinutesPerDay + minuteOfDay;
}

bool VideoIndex::Get(int channel, RecordKind kind, int minuteOfDay) const {
    const std::optional<size_t> bit = BitIndex(channel, kind, minuteOfDay);
    return bit && (AsBytes(bits_)[*bit / 8] >> *bit % 8 & 1) != 0;
}

void VideoIndex::Set(int channel, RecordKind kind, int minuteOfDay, bool value) {
    const std::optional<size_t> bit = BitIndex(channel, kind, minuteOfDay);
    if (!bit || Get(channel, kind, minuteOfDay) == value)
        return;
    bits_.data()[*bit / 8] ^= char(1 << *bit % 8);
    changed_ = true;
}

}  // namespace kelvo::VornStorage
