// A date folder of the video store whose files hold anything: as after a crash, a failing disk or a
// foreign copy. Opening it read-only, then for writing (which repairs), and reading it back must hold.
#include <QDir>
#include <QTemporaryDir>

#include "core/storage/StorageSystem.h"
#include "core/storage/format/Names.h"
#include "core/storage/search/SearchResult.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;
using namespace kelvo::VornStorage;

namespace {

constexpr int kChannels = 4;
const QDate kDate(2009, 1, 13);
// The parts of an input, in this order.
const char* const kFiles[] = {"D00T130500.dat", kFileIndexName, kEventIndexName, kVideoIndexName,
                              kJournalName};
constexpr size_t kMostFramesRead = 2000;

void ReadEverything(const StorageSystem& store) {
    const FileTime from = FileTime::From(kDate, QTime(13, 0));
    const FileTime to = FileTime::From(kDate, QTime(14, 0));
    for (int channel = 0; channel < kChannels; ++channel) {
        for (const RecordKind kind : {RecordKind::Video, RecordKind::Motion, RecordKind::Alarm})
            store.GetRecordPeriods(channel, kind);
        store.GetRecordTimeList(channel, from, to, kMotionAndAlarm);
        store.HasRecord(channel, kDate);
        store.FindEventFrames(channel, FileTime::From(kDate, QTime(13, 5, 1)));
        const std::unique_ptr<SearchResult> search = store.OpenSearch(channel, from, to, Trim::ToRange);
        if (!search)
            continue;
        size_t frames = 0;
        while (frames < kMostFramesRead && search->ReadNextFrame())
            ++frames;
        search->SeekTime(FileTime::From(kDate, QTime(13, 5, 30)));
        for (size_t step = 0; step < 8 && search->ReadPrevKeyFrame(); ++step)
            search->GetSystemFrame();
        for (size_t step = 0; step < 8 && search->ReadNextKeyFrame(); ++step)
            search->ReadNextFrame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayList parts = fuzz::Parts(data, size, std::size(kFiles));
    QTemporaryDir folder;
    const QString dateFolder = DateFolderPath(folder.path(), ToDateCode(kDate));
    fuzz::Expect(QDir().mkpath(dateFolder), "the date folder can be made");
    for (size_t i = 0; i < std::size(kFiles); ++i) {
        QFile file(dateFolder + '/' + kFiles[i]);
        // An empty part stands for a missing file.
        fuzz::Expect(parts[i].isEmpty() ||
                         (file.open(QIODevice::WriteOnly) && file.write(parts[i]) == parts[i].size()),
                     "the files can be written");
    }
    const std::vector<FolderInfo> folders = {FolderInfo::ForAllChannels(folder.path(), kChannels)};
    {
        const StorageSystem store({.channelCount = kChannels, .readOnly = true}, folders);
        ReadEverything(store);
    }
    for (size_t i = 0; i < std::size(kFiles); ++i) {
        QFile file(dateFolder + '/' + kFiles[i]);
        fuzz::Expect(parts[i].isEmpty() ? !file.exists()
                                        : file.open(QIODevice::ReadOnly) && file.readAll() == parts[i],
                     "a store opened read-only changes no file");
    }
    const StorageSystem store({.channelCount = kChannels}, folders);
    ReadEverything(store);
    return 0;
}
