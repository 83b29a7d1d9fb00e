#include "core/playback/StoreRecordings.h"

namespace kelvo {
namespace {

// A search lists every file of its range, so the cursor looks nearby first.
constexpr Ticks kReaches[] = {1h, 24h, 24h * 365 * 100};
// A time this long after a GOP's last picture lies in a gap.
constexpr Ticks kLongestPicture = 1s;

class StoreCursor : public RecordingCursor {
public:
    StoreCursor(const StorageSystem& store, int channel) : store_(store), channel_(channel) {}

    void Seek(FileTime time, ReadMode mode, int) override {
        mode_ = mode;
        minute_ = time.Floor(1min);
        stream_.reset();
        ahead_.clear();
        search_ = store_.OpenSearch(channel_, time - kReaches[0], time + kReaches[0], Trim::No);
        if (search_ && !Enter(time))
            search_.reset();
    }

    ReadResult Read() override {
        while (FramePtr frame = NextFrame()) {
            if (frame->IsKey())
                NoteMinute(frame->time.Floor(1min));
            if (!IsRepeatedDescription(frame))
                return {ReadResult::Kind::Frame, std::move(frame)};
        }
        return {ReadResult::Kind::End};
    }

private:
    bool IsBackward() const { return mode_ == ReadMode::KeyFramesBackward; }

    // False when the search has nothing from `time` on, in the direction of reading.
    bool Enter(FileTime time) {
        FramePtr key = search_->SeekTime(time) ? ReadKey(&SearchResult::ReadNextFrame) : nullptr;
        if (!key || key->time > time) {
            const FramePtr earlier = ReadKey(&SearchResult::ReadPrevKeyFrame);
            if (earlier || IsBackward())
                key = earlier;
        }
        if (key && !IsBackward() && key->time < time)
            key = KeyUnlessOver(key->time, time);
        if (!key || !search_->SeekTime(key->time))
            return false;
        // Only reading all frames begins within the GOP that was sought.
        while (FramePtr frame = search_->ReadNextFrame()) {
            ahead_.push_back(frame);
            if (frame->IsKey())
                break;
        }
        return true;
    }

    // The key frame at `keyTime` when its GOP lasts until `time`, else the next one.
    FramePtr KeyUnlessOver(FileTime keyTime, FileTime time) {
        search_->SeekTime(keyTime);
        const FramePtr key = ReadKey(&SearchResult::ReadNextFrame);
        for (FramePtr frame = key; frame; frame = search_->ReadNextFrame()) {
            if (frame->IsKey() && frame->time > time)
                return frame;
            if (frame->IsVideo() && time - frame->time < kLongestPicture)
                return key;
        }
        return nullptr;
    }

    FramePtr ReadKey(FramePtr (SearchResult::*read)()) {
        FramePtr frame;
        while ((frame = (*search_.*read)()) && !frame->IsKey()) {
        }
        return frame;
    }

    FramePtr NextFrame() {
        if (!ahead_.empty()) {
            FramePtr frame = std::move(ahead_.front());
            ahead_.pop_front();
            return frame;
        }
        const FramePtr frame = ReadSearch();
        return frame ? frame : ReadBeyond();
    }

    FramePtr ReadSearch() {
        if (!search_)
            return nullptr;
        if (mode_ == ReadMode::AllFrames)
            return search_->ReadNextFrame();
        return IsBackward() ? search_->ReadPrevKeyFrame() : search_->ReadNextKeyFrame();
    }

    // Goes on with the minutes that have not been read, which may have been recorded meanwhile.
    FramePtr ReadBeyond() {
        const FileTime edge = IsBackward() ? minute_ - 1min : minute_ + 1min;
        for (const Ticks reach : kReaches) {
            search_ = IsBackward() ? store_.OpenSearch(channel_, edge - reach, edge, Trim::No)
                                   : store_.OpenSearch(channel_, edge, edge + reach, Trim::No);
            if (FramePtr frame = ReadSearch()) {
                minute_ = edge;
                return frame;
            }
        }
        search_.reset();
        return nullptr;
    }

    void NoteMinute(FileTime minute) {
        minute_ = IsBackward() ? std::min(minute_, minute) : std::max(minute_, minute);
    }

    bool IsRepeatedDescription(const FramePtr& frame) {
        if (frame->type != FrameType::System)
            return false;
        const FramePtr before = std::exchange(stream_, frame);
        return before && std::ranges::equal(before->Data(), frame->Data());
    }

    const StorageSystem& store_;
    const int channel_;
    ReadMode mode_ = ReadMode::AllFrames;
    std::unique_ptr<SearchResult> search_;
    std::deque<FramePtr> ahead_;
    FileTime minute_;  // the furthest that has been read
    FramePtr stream_;
};

}  // namespace

std::optional<VornResultList> StoreRecordings::Periods(int channel, RecordKind kind) {
    return store_.GetRecordPeriods(channel, kind);
}

std::optional<std::vector<RecordEvent>> StoreRecordings::Events(int channel, FileTime from, FileTime to,
                                                                FrameType type) {
    return store_.GetRecordTimeList(channel, from, to, type);
}

std::unique_ptr<RecordingCursor> StoreRecordings::OpenCursor(int channel) {
    return std::make_unique<StoreCursor>(store_, channel);
}

}  // namespace kelvo
