#pragma once

#include "core/foundation/StreamInfo.h"
#include "core/storage/StorageSystem.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo::test {

// A time on the tests' day: Today("12:00:05.120").
FileTime Today(const QString& time);

FramePtr SystemFrame(FileTime time = {}, VideoCodec codec = VideoCodec::H264, int width = 320);
FramePtr EventFrame(FrameType type, FileTime time, bool on);
// Its bytes depend on time and channel, so that a reader can tell whether it got the right ones.
FramePtr Picture(FrameType type, FileTime time, size_t size = 40, int channel = 0);
// A key frame, and a predicted frame half a second later.
VornGOP Gop(FileTime time, size_t frameSize = 40, int channel = 0);

// "S320" for a system frame of that width, "K12:00:05" for a key frame, "P12:00:05.5", "M12:00:07", ...
QString Describe(const FramePtr& frame);
QString Describe(const VornGOP& frames);
// Everything that `read` still gives.
VornGOP ReadAll(SearchResult& search, FramePtr (SearchResult::*read)() = &SearchResult::ReadNextFrame);
bool SameFrames(const VornGOP& a, const VornGOP& b);

// A store whose folders lie in a temporary one; the first is "a".
class StoreTest : public testing::Test {
protected:
    static constexpr int kChannels = 4;

    FolderInfo Folder(const QString& name) const {
        return FolderInfo::ForAllChannels(temp.Path(name), kChannels);
    }
    StoreOptions Options();
    // Closes the store that is open, and gives each channel of the new one a system frame.
    void Open(const std::vector<FolderInfo>& folders);
    void Open() { Open({Folder("a")}); }

    StorageError Write(const QString& time, int channel = 0) {
        return store->WriteGOP(channel, Gop(Today(time), 40, channel));
    }
    void Record(const QStringList& times, int channel = 0);
    // A GOP at `time` that holds an event.
    void RecordEvent(const QString& time, FrameType type, bool on, int channel = 0);

    std::unique_ptr<SearchResult> Search(int channel = 0) const;
    // Without the system frames.
    VornGOP Recorded(int channel = 0) const;
    // The times of the channel's key frames: "12:00:00 12:00:01".
    QString KeyTimes(int channel = 0) const;
    // "12:00-12:02 12:05-12:05"
    QString Periods(RecordKind kind = RecordKind::Video, int channel = 0) const;
    // "12:00:01+ 12:00:09-"
    QString Events(FrameType type = VornStorage::kMotionAndAlarm, int channel = 0) const;

    QStringList List(const QString& folder, const QString& pattern = "*") const;
    // Every file's path and content.
    std::map<QString, QByteArray> Snapshot() const;
    void Restore(const std::map<QString, QByteArray>& snapshot) const;

    TempFolder temp;
    FakeClock clock;
    // The disk's answer, which a test may change while the store is open.
    std::function<std::optional<uint64_t>(const QString& folder)> freeBytes = VornStorage::DiskFreeBytes;
    bool readOnlyMode = false;
    QStringList statusLines;
    QStringList faultLines;
    // Called with each line too, on the thread that tells it, under the store's lock.
    std::function<void(const QString&)> onStatus;
    std::unique_ptr<StorageSystem> store;
};

}  // namespace kelvo::test
