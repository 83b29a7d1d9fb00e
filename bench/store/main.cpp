// How fast the store writes, opens and seeks. Needs 2 GB in the temporary folder.

#include <QTemporaryDir>
#include <random>

#include "bench/support/Measure.h"
#include "core/foundation/StreamInfo.h"
#include "core/storage/StorageSystem.h"
#include "core/storage/format/CVideoDataFile.h"

namespace kelvo::bench {
namespace {

using namespace VornStorage;

constexpr int kChannels = 72;
constexpr int kFrameRate = 25;
constexpr size_t kGopBytes = 4'000'000 / 8;
constexpr int kSecondsOfVideo = 50;
constexpr int kRounds = 3;
constexpr auto kSyncInterval = 1900ms;  // the store's
constexpr int kSeeks = 2000;
const FileTime kStart = FileTime::From(QDate(2009, 1, 1));

double Median(const std::function<double()>& measure) {
    std::array<double, kRounds> values;
    std::ranges::generate(values, measure);
    std::ranges::sort(values);
    return values[kRounds / 2];
}

// One second of a camera.
std::vector<MutableFramePtr> MakeFrames() {
    std::vector<MutableFramePtr> frames;
    for (int i = 0; i < kFrameRate; ++i) {
        frames.push_back(FrameFactor::CreateFrame(i == 0 ? FrameType::Key : FrameType::Predicted, {},
                                                  kGopBytes / kFrameRate));
        std::ranges::generate(frames.back()->MutableData(), std::minstd_rand(i + 1));
    }
    return frames;
}

double PlainWriteSeconds() {
    const QTemporaryDir folder;
    const QByteArray gop(kGopBytes, 'x');
    return WallSeconds([&] {
        File file(folder.filePath("plain"), File::Mode::UpdateOrCreate);
        std::timed_mutex writing;
        std::unique_lock whileWriting(writing);
        const std::jthread syncer([&] {
            while (!std::unique_lock(writing, kSyncInterval))
                file.Sync();
        });
        for (uint64_t i = 0; i < kSecondsOfVideo * kChannels; ++i) {
            if (!file.WriteAt(i * kGopBytes, gop))
                qFatal("The plain write failed");
        }
        whileWriting.unlock();
        file.Sync();
    });
}

// From opening the store until it is closed and all is on disk. The video spans two data files.
double StoreWriteSeconds(double& memoryGrowth) {
    const QTemporaryDir folder;
    const std::vector<MutableFramePtr> frames = MakeFrames();
    const VornGOP gop(frames.begin(), frames.end());
    return WallSeconds([&] {
        StorageSystem store({kChannels}, {FolderInfo::ForAllChannels(folder.path(), kChannels)});
        for (int channel = 0; channel < kChannels; ++channel)
            store.WriteGOP(channel, {StreamInfo().ToFrame(kStart)});
        double memoryAtFirst = 0;
        for (int second = 0; second < kSecondsOfVideo; ++second) {
            for (int i = 0; i < kFrameRate; ++i)
                frames[i]->time = kStart + 30s + second * 1s + i * 1000ms / kFrameRate;
            for (int channel = 0; channel < kChannels; ++channel) {
                if (store.WriteGOP(channel, gop) != StorageError::None)
                    qFatal("The store refused a GOP");
            }
            if (second == 0)
                memoryAtFirst = MemoryMiB();
        }
        memoryGrowth = std::max(memoryGrowth, MemoryMiB() - memoryAtFirst);
    });
}

void MeasureWriting(Report& report) {
    constexpr double kMegabytes = kSecondsOfVideo * kChannels * kGopBytes / 1e6;
    double memoryGrowth = 0;
    const double ratio = Median([&] {
        const double plain = PlainWriteSeconds();
        const double store = StoreWriteSeconds(memoryGrowth);
        report.Note("plain sequential writes", kMegabytes / plain, "MB/s");
        report.Note("72 channels of 4 Mbit/s, flat out", kMegabytes / store, "MB/s");
        return plain / store;
    });
    report.AtLeast("store / plain, median", ratio, 0.7);
    report.AtMost("memory growth while writing, MiB", memoryGrowth, 4);
}

// Channel 0 around the clock, a tiny GOP every ten seconds. The store builds its indexes when it first opens.
void MakeDataFiles(const QString& folder, int days) {
    const StoreOptions options{kChannels};
    for (FileTime minute = kStart; minute < kStart + days * 24h; minute += 1min) {
        const SearchUnit unit = FileTimeToCodes(minute);
        const DateDirectory directory{DateFolderPath(folder, unit.date), true};
        if (unit.time == 0)
            QDir().mkpath(directory.path);
        CVideoDataFile file(directory, unit.time, options, CVideoDataFile::IfMissing::Create);
        file.WriteGOP(0, {StreamInfo().ToFrame(minute)});
        for (FileTime time = minute; time < minute + 1min; time += 10s)
            file.WriteGOP(0, {FrameFactor::CreateFrame(FrameType::Key, time, AsBytes("tiny"))});
    }
}

class FilledStore {
public:
    explicit FilledStore(int days) : days_(days) {
        MakeDataFiles(folder_.path(), days);
        OpenSeconds();
    }

    double OpenSeconds() {
        store_.reset();
        return WallSeconds([&] {
            store_.emplace(StoreOptions{kChannels},
                           std::vector{FolderInfo::ForAllChannels(folder_.path(), kChannels)});
        });
    }

    // As playback does it: open the hour, seek, read the first picture.
    double SeekSeconds() {
        return WallSeconds([&] {
                   for (int i = 0; i < kSeeks; ++i) {
                       const FileTime time = kStart + random_() % (days_ * 24h / 10s) * 10s;
                       const auto search =
                           store_->OpenSearch(0, time.Floor(1h), time.Floor(1h) + 1h - 1ms, Trim::ToRange);
                       if (!search->SeekTime(time) || !search->ReadNextFrame() ||
                           search->ReadNextFrame()->time != time)
                           qFatal("A seek missed");
                   }
               }) /
               kSeeks;
    }

private:
    const int days_;
    const QTemporaryDir folder_;
    std::optional<StorageSystem> store_;
    std::minstd_rand random_;
};

void MeasureReading(Report& report) {
    FilledStore small(3);
    FilledStore large(30);
    report.Note("opening 30 full days", large.OpenSeconds(), "s");
    // Linear is 1; the rest is room for noise.
    report.AtMost("opening, per day: 30 days / 3 days",
                  Median([&] { return large.OpenSeconds() / small.OpenSeconds() / 10; }), 1.25);
    report.Note("a seek in 30 full days", large.SeekSeconds() * 1000, "ms");
    report.AtMost("seeking: 30 days / 3 days",
                  Median([&] { return large.SeekSeconds() / small.SeekSeconds(); }), 2);
}

}  // namespace
}  // namespace kelvo::bench

int main() {
    kelvo::bench::Report report("Video store");
    kelvo::bench::MeasureWriting(report);
    kelvo::bench::MeasureReading(report);
    return report.ExitCode();
}
