#include "core/storage/search/GopCursor.h"

namespace kelvo::VornStorage {
namespace {

using Entry = GopCursor::Entry;

// A system GOP has the time of the GOP that it precedes.
std::pair<FileTime, bool> MergeKey(const Entry& entry) {
    return {entry.time, !entry.gop.field.isSystem};
}

// Of a GOP that two folders hold, as after copying one, the later folder's is played.
void Merge(std::vector<Entry>& entries, const std::vector<Entry>& later) {
    const bool interleaved = !entries.empty() && !later.empty();
    std::erase_if(entries, [&](const Entry& entry) {
        return std::ranges::count(later, MergeKey(entry), MergeKey) > 0;
    });
    entries.insert(entries.end(), later.begin(), later.end());
    if (interleaved)
        std::ranges::stable_sort(entries, {}, MergeKey);
}

}  // namespace

GopCursor::GopCursor(std::shared_ptr<IndexSource> source, uint16_t channel, Files files,
                     std::optional<Range> trim)
    : source_(std::move(source)), channel_(channel), files_(std::move(files)), trim_(trim) {}

bool GopCursor::SeekFirst() {
    trimStart_ = true;
    return EnterFirstFrom(files_.begin());
}

bool GopCursor::SeekLast() {
    return EnterLastBefore(files_.end());
}

bool GopCursor::SeekTime(FileTime time) {
    const auto minute = files_.lower_bound(FileTimeToCodes(time));
    if (!EnterFirstFrom(minute))
        return EnterLastBefore(minute);
    while (position_ + 1 < entries_.size() && entries_[position_ + 1].time <= time)
        ++position_;
    return true;
}

bool GopCursor::Next() {
    if (entries_.empty())
        return false;
    if (position_ + 1 == entries_.size() && !ReloadIfGrown())
        return EnterFirstFrom(std::next(minute_));
    ++position_;
    return true;
}

bool GopCursor::Previous() {
    if (position_ == 0)
        return !entries_.empty() && EnterLastBefore(minute_);
    --position_;
    return true;
}

std::vector<GopCursor::Place> GopCursor::SystemGOPsNearby() const {
    std::vector<Place> places;
    const auto collect = [&](const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            if (entry.gop.field.isSystem)
                places.push_back(entry.gop);
        }
    };
    collect(entries_);
    if (minute_ != files_.begin())
        collect(Load(*std::prev(minute_)));
    if (std::next(minute_) != files_.end())
        collect(Load(*std::next(minute_)));
    return places;
}

std::vector<Entry> GopCursor::Load(const Files::value_type& minute) const {
    std::vector<Entry> entries;
    for (const QString& folder : minute.second)
        Merge(entries, LoadFile(folder, minute.first));
    if (trim_) {
        std::erase_if(entries, [this](const Entry& entry) {
            return entry.time > trim_->stop ||
                   (trimStart_ && entry.time < trim_->start && !entry.gop.field.isSystem);
        });
    }
    return entries;
}

std::vector<Entry> GopCursor::LoadFile(const QString& folder, SearchUnit unit) const {
    const QString path = DateFolderPath(folder, unit.date) + '/' + DataFileName(unit.time);
    const FileTime hour = CodesToFileTime(unit).Floor(1h);
    std::vector<Entry> entries;
    std::optional<Place> system;
    for (const GOPIndexField& field : source_->FindDataFile(folder, unit, channel_)) {
        if (field.isSystem)
            system = {path, field};
        entries.push_back({hour + field.inHour, {path, field}, system});
    }
    return entries;
}

// A minute that was entered while it was being recorded has more GOPs by the time its end is reached.
bool GopCursor::ReloadIfGrown() {
    std::vector<Entry> entries = Load(*minute_);
    const size_t position = std::ranges::find(entries, Current().gop, &Entry::gop) - entries.begin();
    if (position + 1 >= entries.size())
        return false;
    entries_ = std::move(entries);
    position_ = position;
    return true;
}

bool GopCursor::Enter(Files::const_iterator minute) {
    std::vector<Entry> entries = Load(*minute);
    if (entries.empty())
        return false;
    minute_ = minute;
    entries_ = std::move(entries);
    position_ = 0;
    return true;
}

bool GopCursor::EnterFirstFrom(Files::const_iterator minute) {
    for (; minute != files_.end(); ++minute) {
        if (Enter(minute))
            return true;
    }
    return false;
}

bool GopCursor::EnterLastBefore(Files::const_iterator minute) {
    while (minute != files_.begin()) {
        if (Enter(--minute)) {
            position_ = entries_.size() - 1;
            return true;
        }
    }
    return false;
}

}  // namespace kelvo::VornStorage
