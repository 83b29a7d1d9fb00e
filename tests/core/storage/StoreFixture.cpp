#include "tests/core/storage/StoreFixture.h"

#include <QDirIterator>
#include <random>

namespace kelvo::test {
namespace {

QString Clock(FileTime time) {
    return time.TimeOfDay().toString(time.TimeOfDay().msec() == 0 ? "HH:mm:ss" : "HH:mm:ss.z");
}

}  // namespace

FileTime Today(const QString& time) {
    return At("2009-01-13 " + time);
}

FramePtr SystemFrame(FileTime time, VideoCodec codec, int width) {
    return StreamInfo{.codec = codec, .width = width, .height = 240}.ToFrame(time);
}

FramePtr EventFrame(FrameType type, FileTime time, bool on) {
    return FrameFactor::CreateFrame(type, time, std::array{uint8_t(on)});
}

FramePtr Picture(FrameType type, FileTime time, size_t size, int channel) {
    const MutableFramePtr frame = FrameFactor::CreateFrame(type, time, size);
    std::ranges::generate(frame->MutableData(), std::minstd_rand(uint64_t(time.ticks + channel)));
    return frame;
}

VornGOP Gop(FileTime time, size_t frameSize, int channel) {
    return {Picture(FrameType::Key, time, frameSize, channel),
            Picture(FrameType::Predicted, time + 500ms, frameSize, channel)};
}

QString Describe(const FramePtr& frame) {
    static const std::map<FrameType, char> kLetters = {{FrameType::Key, 'K'},
                                                       {FrameType::Predicted, 'P'},
                                                       {FrameType::Audio, 'A'},
                                                       {FrameType::Motion, 'M'},
                                                       {FrameType::Marker, '|'}};
    if (!frame)
        return "end";
    if (const std::optional<StreamInfo> stream = StreamInfo::From(*frame))
        return "S" + QString::number(stream->width);
    return kLetters.at(frame->type) + Clock(frame->time);
}

QString Describe(const VornGOP& frames) {
    QStringList words;
    for (const FramePtr& frame : frames)
        words << Describe(frame);
    return words.join(' ');
}

VornGOP ReadAll(SearchResult& search, FramePtr (SearchResult::*read)()) {
    VornGOP frames;
    while (FramePtr frame = (search.*read)())
        frames.push_back(std::move(frame));
    return frames;
}

bool SameFrames(const VornGOP& a, const VornGOP& b) {
    return std::ranges::equal(a, b, [](const FramePtr& x, const FramePtr& y) {
        return std::ranges::equal(x->Record(), y->Record());
    });
}

StoreOptions StoreTest::Options() {
    return {.channelCount = kChannels,
            .readOnly = readOnlyMode,
            .clock = &clock,
            .readFreeBytes = [this](const QString& folder) { return freeBytes(folder); },
            .showStatus =
                [this](const QString& line) {
                    statusLines << line;
                    if (onStatus)
                        onStatus(line);
                },
            .reportFault = [this](const QString& line) { faultLines << line; }};
}

void StoreTest::Open(const std::vector<FolderInfo>& folders) {
    store.reset();
    statusLines.clear();
    store = std::make_unique<StorageSystem>(Options(), folders);
    for (int channel = 0; channel < kChannels; ++channel)
        store->WriteGOP(channel, {SystemFrame()});
}

void StoreTest::Record(const QStringList& times, int channel) {
    for (const QString& time : times)
        ASSERT_EQ(Write(time, channel), StorageError::None) << qPrintable(time);
}

void StoreTest::RecordEvent(const QString& time, FrameType type, bool on, int channel) {
    VornGOP gop = Gop(Today(time), 40, channel);
    gop.insert(gop.begin() + 1, EventFrame(type, Today(time), on));
    ASSERT_EQ(store->WriteGOP(channel, gop), StorageError::None);
}

std::unique_ptr<SearchResult> StoreTest::Search(int channel) const {
    return store->OpenSearch(channel, At("2000-01-01 00:00:00"), At("2100-01-01 00:00:00"), Trim::No);
}

VornGOP StoreTest::Recorded(int channel) const {
    const auto search = Search(channel);
    VornGOP frames = search ? ReadAll(*search) : VornGOP();
    std::erase_if(frames, [](const FramePtr& frame) { return frame->type == FrameType::System; });
    return frames;
}

QString StoreTest::KeyTimes(int channel) const {
    QStringList times;
    for (const FramePtr& frame : Recorded(channel)) {
        if (frame->IsKey())
            times << Clock(frame->time);
    }
    return times.join(' ');
}

QString StoreTest::Periods(RecordKind kind, int channel) const {
    QStringList periods;
    for (const RecordPeriod& period : store->GetRecordPeriods(channel, kind))
        periods << Clock(period.start).left(5) + '-' + Clock(period.stop).left(5);
    return periods.join(' ');
}

QString StoreTest::Events(FrameType type, int channel) const {
    QStringList events;
    for (const auto& event : store->GetRecordTimeList(channel, Today("00:00:00"), Today("23:59:59"), type))
        events << Clock(event.time) + (event.state ? '+' : '-');
    return events.join(' ');
}

QStringList StoreTest::List(const QString& folder, const QString& pattern) const {
    return QDir(temp.Path(folder)).entryList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

std::map<QString, QByteArray> StoreTest::Snapshot() const {
    std::map<QString, QByteArray> files;
    for (QDirIterator entries(temp.Path(), QDir::Files, QDirIterator::Subdirectories); entries.hasNext();) {
        const QString name = QDir(temp.Path()).relativeFilePath(entries.next());
        files[name] = temp.Read(name);
    }
    return files;
}

void StoreTest::Restore(const std::map<QString, QByteArray>& snapshot) const {
    for (const QString& folder : List(""))
        DeleteFolderTree(temp.Path(folder));
    for (const auto& [name, content] : snapshot)
        temp.Write(name, content);
}

}  // namespace kelvo::test
