// How long the recorder takes from its start to its first recorded frame, and how much it reads on the
// way, with an empty store and with a year of recordings: after a clean stop and after a crash, with a
// folder limit, and keeping 30 days, which deletes the rest beside recording and a stop during that.
// Needs 10 GB in the temporary folder, and a few minutes.

#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <atomic>
#include <thread>

#include "bench/support/Installation.h"
#include "bench/support/Measure.h"
#include "core/foundation/StreamInfo.h"
#include "core/platform/Files.h"
#include "core/storage/folders/CDateFolder.h"
#include "core/storage/folders/DateFiles.h"
#include "core/storage/format/EventDates.h"
#include "core/storage/format/GopBlock.h"
#include "core/storage/format/Names.h"
#include "tests/support/RtspCameras.h"

// The store is thrown away at the end, so it needs no durability. Without these, building it would wait
// for the disk some three million times. The recorder runs in a process of its own and syncs as ever.
extern "C" int fdatasync(int) noexcept {
    return 0;
}
extern "C" int fsync(int) noexcept {
    return 0;
}

namespace kelvo::bench {
namespace {

using namespace VornStorage;

constexpr int kStoreChannels = 72;
constexpr int kDays = 365;
constexpr int kEventsPerChannelDay = 1000;
constexpr uint64_t kStoreBytes = 10'000'000'000;
constexpr int kCameras = 4;
constexpr int kRuns = 3;
constexpr auto kRecording = 3s;
constexpr int kShortRuns = 5;
constexpr auto kShortRun = 10s;
constexpr auto kLongestStart = 60s;
constexpr int kKeepDays = 30;
constexpr auto kStopAfter = 3s;
constexpr auto kLongestPurge = 300s;
const test::RtspCameraOptions kCameraOptions{
    .cameras = kCameras, .size = {640, 360}, .kilobitsPerSecond = 1000, .lifeSeconds = 1800};

// Removed also when the benchmark fails, since it is big.
QString storeToRemove;

void RemoveStoreOnFailure(QtMsgType type, const QMessageLogContext&, const QString& message) {
    fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg && !storeToRemove.isEmpty())
        QDir(storeToRemove).removeRecursively();
}

// The i-th event record of a channel's day: motion begins, motion ends, an alarm begins, it ends, ...
FramePtr EventFrame(int i, FileTime time) {
    const FrameType type = i / 2 % 2 == 0 ? FrameType::Motion : FrameType::Alarm;
    return FrameFactor::CreateFrame(type, time, std::array{uint8_t(i % 2 == 0)});
}

// Written as the recorder writes it, with one small GOP a channel a minute: the start reads no old
// data file, so more video would only take disk and time.
void WriteDay(const QString& folder, QDate day) {
    const StoreOptions options{.channelCount = kStoreChannels};
    const DateCode date = ToDateCode(day);
    const QString path = DateFolderPath(folder, date);
    QDir().mkpath(path);
    const FileTime midnight = FileTime::From(day);
    const FramePtr systemFrame =
        StreamInfo{.codec = VideoCodec::H264, .width = 640, .height = 360, .frameRate = 30}.ToFrame(midnight);
    const std::array<uint8_t, 8> picture{};
    CDateFolder dateFolder({path, true}, date, options);
    for (int minute = 0; minute < kMinutesPerDay; ++minute) {
        const int firstEvent = minute * kEventsPerChannelDay / kMinutesPerDay;
        const int endEvent = (minute + 1) * kEventsPerChannelDay / kMinutesPerDay;
        for (int channel = 0; channel < kStoreChannels; ++channel) {
            const FileTime time = midnight + minute * 1min + channel * 100ms;
            VornGOP gop{FrameFactor::CreateFrame(FrameType::Key, time, picture)};
            for (int i = firstEvent; i < endEvent; ++i)
                gop.push_back(EventFrame(i, time + (i - firstEvent + 1) * 10ms));
            if (dateFolder.WriteGOP(uint16_t(channel), systemFrame, gop) != StorageError::None)
                qFatal("The store refused a GOP of %s", qPrintable(path));
        }
    }
}

// As a clean stop leaves it: every event ended.
void WriteYear(const QString& folder, QDate lastDay) {
    EventDates(folder, true, SystemClock()).Save({});
    std::atomic<int> next = 0;
    std::vector<std::jthread> writers(std::max(2u, std::thread::hardware_concurrency() / 2));
    for (std::jthread& writer : writers) {
        writer = std::jthread([&] {
            for (int day; (day = next++) < kDays;)
                WriteDay(folder, lastDay.addDays(-day));
        });
    }
}

uint64_t FreeBytes(const QString& folder) {
    struct statvfs disk;
    return ::statvfs(QFile::encodeName(folder), &disk) == 0 ? uint64_t(disk.f_bavail) * disk.f_frsize : 0;
}

// What the process has read through its calls so far, from the disk or the cache.
double ReadMB(pid_t process) {
    const QByteArray io = ReadFile(QString("/proc/%1/io").arg(process)).value_or(QByteArray());
    for (const QByteArray& line : io.split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toDouble() / 1e6;
    }
    qFatal("Process %d tells nothing of its reads", process);
}

// Whether today's data files of this minute or the one before hold a picture that was recorded since.
bool HasRecordedSince(const Installation& recorder, FileTime since) {
    const FileTime now = SystemClock().Now();
    for (const FileTime minute : {now - 1min, now}) {
        const SearchUnit unit = FileTimeToCodes(minute);
        const File file(
            DateDirectory{DateFolderPath(recorder.VideoFolder(), unit.date)}.PathOf(DataFileName(unit.time)),
            File::Mode::Read);
        for (const GopBlock& block : GopBlock::FindAll(file)) {
            if (!block.IsSystem() && block.Time() >= since)
                return true;
        }
    }
    return false;
}

struct Start {
    double seconds = 0;
    double readMB = 0;
};

Start MeasureStart(Installation& recorder) {
    const FileTime since = SystemClock().Now();
    const auto started = std::chrono::steady_clock::now();
    recorder.Start();
    const auto deadline = started + kLongestStart;
    while (!HasRecordedSince(recorder, since)) {
        if (std::chrono::steady_clock::now() > deadline)
            qFatal("The recorder recorded nothing for %lld s", (long long)kLongestStart.count());
        std::this_thread::sleep_for(5ms);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return {seconds, ReadMB(recorder.Process())};
}

Start Median(std::vector<Start> starts) {
    std::ranges::sort(starts, {}, &Start::seconds);
    Start median = starts[starts.size() / 2];
    std::ranges::sort(starts, {}, &Start::readMB);
    median.readMB = starts[starts.size() / 2].readMB;
    return median;
}

void Tell(Report& report, const QString& store, const std::vector<Start>& starts) {
    QStringList seconds, mib;
    for (const Start& start : starts) {
        seconds << QString::number(start.seconds, 'f', 2);
        mib << QString::number(start.readMB, 'f', 1);
    }
    report.Detail(QString("%1: %2 s to the first recorded frame, %3 MB read")
                      .arg(store, seconds.join(", "), mib.join(", ")));
}

QStringList Addresses(const test::RtspCameras& cameras) {
    QStringList addresses;
    for (int camera = 0; camera < kCameras; ++camera)
        addresses << cameras.Url(camera);
    return addresses;
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    using namespace kelvo;
    using namespace kelvo::bench;
    const QCoreApplication application(argc, argv);
    Report report(QString("Start: %1 RTSP cameras, a year of %2 channels with %3 events a channel a day, "
                          "warm cache")
                      .arg(kCameras)
                      .arg(kStoreChannels)
                      .arg(kEventsPerChannelDay));
    const test::RtspCameras cameras(kCameraOptions);

    std::vector<Start> empty;
    for (int run = 0; run < kRuns; ++run) {
        Installation recorder({.cameras = Addresses(cameras), .platform = "offscreen"});
        empty.push_back(MeasureStart(recorder));
        recorder.Stop();
    }
    Tell(report, "empty store", empty);

    Installation recorder({.cameras = Addresses(cameras), .platform = "offscreen"});
    if (FreeBytes(recorder.VideoFolder()) < kStoreBytes)
        qFatal("The year's store needs %llu GB free in %s", (unsigned long long)(kStoreBytes / 1'000'000'000),
               qPrintable(recorder.VideoFolder()));
    storeToRemove = recorder.VideoFolder();
    qInstallMessageHandler(RemoveStoreOnFailure);
    const double writing =
        WallSeconds([&] { WriteYear(recorder.VideoFolder(), QDate::currentDate().addDays(-1)); });
    report.Note("a year's store written in", writing, "s");
    // What the start once waited for; now the store counts it after the start, outside its lock.
    uint64_t storeBytes = 0;
    const double counting = WallSeconds([&] {
        for (const DateCode date : ListDates(recorder.VideoFolder()))
            storeBytes += MeasureDataFiles(DateFolderPath(recorder.VideoFolder(), date));
    });
    report.Note("the year's data files", double(storeBytes) / 1e9, "GB");
    report.Note("the sizes of a year's data files asked in", counting, "s");

    // The first start after the store was written reads its files into the cache.
    std::vector<Start> clean, crashed;
    MeasureStart(recorder);
    std::this_thread::sleep_for(kRecording);
    recorder.Stop();
    for (int run = 0; run < kRuns; ++run) {
        clean.push_back(MeasureStart(recorder));
        std::this_thread::sleep_for(kRecording);
        recorder.Stop();
    }
    Tell(report, "a year, after a clean stop", clean);
    recorder.Start();
    std::this_thread::sleep_for(kRecording);
    recorder.Kill();
    for (int run = 0; run < kRuns; ++run) {
        crashed.push_back(MeasureStart(recorder));
        std::this_thread::sleep_for(kRecording);
        recorder.Kill();
    }
    Tell(report, "a year, after a kill -9", crashed);

    // A limit needs the space of every day from the first write on. Runs that all ended by a kill -9
    // leave only what their monitors kept of it, as they counted.
    std::vector<Start> afterCrashes;
    for (int round = 0; round < kRuns; ++round) {
        QFile::remove(recorder.VideoFolder() + "/" + kDateSizesName);
        for (int run = 0; run < kShortRuns; ++run) {
            MeasureStart(recorder);
            std::this_thread::sleep_for(kShortRun);
            recorder.Kill();
        }
        recorder.SetFolderLimit(2 * kStoreBytes);
        afterCrashes.push_back(MeasureStart(recorder));
        std::this_thread::sleep_for(kRecording);
        recorder.Stop();
        recorder.SetFolderLimit(0);
    }
    Tell(report,
         QString("a year with a folder limit, after %1 runs of %2 s ended by a kill -9")
             .arg(kShortRuns)
             .arg(kShortRun.count()),
         afterCrashes);

    std::vector<Start> limited;
    recorder.SetFolderLimit(2 * kStoreBytes);
    for (int run = 0; run < kRuns; ++run) {
        limited.push_back(MeasureStart(recorder));
        std::this_thread::sleep_for(kRecording);
        recorder.Stop();
    }
    Tell(report, "a year with a folder limit, after a clean stop", limited);

    // Keeping 30 days: the first start finds 335 days to delete, the stop comes while it does.
    recorder.SetFolderLimit(0);
    recorder.SetKeepDays(kKeepDays);
    const DateCode cutoff = ToDateCode(QDate::currentDate().addDays(-kKeepDays));
    const auto daysPastLimit = [&] {
        const std::vector<DateCode> dates = ListDates(recorder.VideoFolder());
        return std::ranges::count_if(dates, [&](DateCode date) { return date < cutoff; });
    };
    const auto purgeStarted = std::chrono::steady_clock::now();
    const Start purging = MeasureStart(recorder);
    std::this_thread::sleep_until(purgeStarted + kStopAfter);
    const long daysAtStop = long(daysPastLimit());
    const double stopping = WallSeconds([&] { recorder.Stop(); });
    Tell(report, "a year keeping 30 days, purging", {purging});
    report.Detail(QString("stopped 3 s after the start, with %1 days past the limit left, in %2 s")
                      .arg(daysAtStop)
                      .arg(stopping, 0, 'f', 2));
    const Start resumed = MeasureStart(recorder);
    const auto resumedAt = std::chrono::steady_clock::now();
    while (daysPastLimit() > 0) {
        if (std::chrono::steady_clock::now() - resumedAt > kLongestPurge)
            qFatal("The recorder left days past the limit for %lld s", (long long)kLongestPurge.count());
        std::this_thread::sleep_for(50ms);
    }
    const double purgeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - resumedAt).count();
    recorder.Stop();
    Tell(report, "the next start, purging on", {resumed});

    const Start reference = Median(empty);
    for (const auto& [what, starts] : {std::pair{"after a clean stop", clean}, {"after a crash", crashed}}) {
        const Start median = Median(starts);
        report.AtMost(QString("a year's start %1 against an empty store's").arg(what),
                      median.seconds / reference.seconds, 1.5);
        report.AtMost(QString("MB a year's start reads %1 more than an empty store's").arg(what),
                      median.readMB - reference.readMB, 20);
    }
    for (const Start& start : afterCrashes) {
        report.AtMost(
            "a year's start with a folder limit after runs ended by a kill -9 against an empty store's",
            start.seconds / reference.seconds, 1.5);
    }
    const Start limitedMedian = Median(limited);
    report.AtMost("a year's start with a folder limit against an empty store's",
                  limitedMedian.seconds / reference.seconds, 1.5);
    report.AtMost("MB a year's start with a folder limit reads more than an empty store's",
                  limitedMedian.readMB - reference.readMB, 20);
    report.AtMost("a year's start keeping 30 days, while it purges, against an empty store's",
                  purging.seconds / reference.seconds, 1.5);
    report.AtMost("s for a stop 3 s after that start", stopping, 3);
    report.AtMost("s for the rest of the purge after the next start", purgeSeconds, 300);
    return report.ExitCode();
}
