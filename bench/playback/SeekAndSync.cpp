#include "bench/playback/SeekAndSync.h"

#include <QEventLoop>
#include <latch>

#include "bench/playback/Ffmpeg.h"
#include "core/playback/engine/PlayManager.h"
#include "tests/support/RecordedStore.h"

namespace kelvo::bench {
namespace {

const FileTime kStart = test::At("2009-01-13 10:00:00");
constexpr int kFrameRate = 25;  // and pictures in a GOP
constexpr int kSeeks = 40;
constexpr auto kSeekStride = 7s;
constexpr int kChannels = 16;
constexpr auto kPlayLength = 8s;

// Notes when each picture is ready for the screen.
class Pane : public DisplayTarget {
public:
    Pane(VornFilterObj& filter, QSize size) : filter_(filter) { filter.AttachWindow(*this, {size}); }
    ~Pane() override { filter_.RemoveDisplayWindow(*this); }

    void Present(ShownPicture picture) override {
        const std::scoped_lock lock(mutex_);
        shown_.emplace(picture.time, std::chrono::steady_clock::now());
        changed_.notify_one();
    }

    SteadyTime Await(FileTime time) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, 30s, [&] { return shown_.contains(time); }))
            qFatal("A picture was not shown");
        return shown_[time];
    }

private:
    VornFilterObj& filter_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<FileTime, SteadyTime> shown_;
};

double SecondsForFfmpegToDecodeAGop(const test::Clip& clip) {
    constexpr int kRepeats = 15;
    QByteArray stream;
    for (const FramePtr& frame : clip.frames)
        stream.append(reinterpret_cast<const char*>(frame->Data().data()), frame->Data().size());
    const test::TempFolder folder;
    const auto decode = [&](int repeats) {
        const QString path = folder.Write("clip.h264", stream.repeated(repeats));
        return WallSeconds([&] { RunFfmpeg({"-threads", "1", "-i", path, "-f", "null", "-"}); });
    };
    // The difference leaves out the program's start.
    return (decode(kRepeats + 1) - decode(1)) / (kRepeats * clip.frames.size() / kFrameRate);
}

void MeasureSeek(Report& report) {
    test::RecordedStore recorded(1);
    const test::Clip clip =
        test::MakeClip({.size = {1280, 720}, .frameCount = 100, .kilobitsPerSecond = 3000});
    recorded.Record(0, clip, kStart, kSeeks * kSeekStride);
    ProcThread pool;
    PlayManager manager(recorded.recordings, pool);
    Pane pane(*manager.Filter(0), {874, 620});

    const double total = WallSeconds([&] {
        for (int seek = 0; seek < kSeeks; ++seek) {
            manager.SeekChannel(0, kStart + seek * kSeekStride - 500ms * (seek > 0));
            pane.Await(kStart + seek * kSeekStride);
        }
    });
    const double reference = SecondsForFfmpegToDecodeAGop(clip);
    report.Note("seek to the first picture", total / kSeeks * 1000, "ms");
    report.Note("decoding a GOP, ffmpeg", reference * 1000, "ms");
    report.AtMost("seek / ffmpeg", total / kSeeks / reference, 1.5);
}

// Jobs that do nothing but note the moment, all due together once a frame, on a pool of their own:
// how far apart the machine alone puts channels that play in step.
double WorstSpreadOfEmptyJobs(Ticks frame) {
    const size_t moments = kPlayLength / frame;
    std::vector<std::vector<SteadyTime>> ran(kChannels);
    std::latch done(kChannels);
    const SteadyTime start = std::chrono::steady_clock::now() + 100ms;
    ProcThread pool;
    std::vector<ProcThread::JobId> jobs;
    for (std::vector<SteadyTime>& times : ran) {
        jobs.push_back(pool.AddJob([&, first = true]() mutable -> ProcThread::NextRun {
            if (!std::exchange(first, false))
                times.push_back(std::chrono::steady_clock::now());
            if (times.size() < moments)
                return start + frame * times.size();
            done.count_down();
            return std::nullopt;
        }));
        pool.Wake(jobs.back());
    }
    done.wait();

    double worst = 0;
    for (size_t moment = 0; moment < moments; ++moment) {
        const auto [first, last] =
            std::ranges::minmax(ran, {}, [&](const auto& times) { return times[moment]; });
        worst = std::max(worst, std::chrono::duration<double>(last[moment] - first[moment]) / frame);
    }
    for (const ProcThread::JobId job : jobs)
        pool.RemoveJobs(job);
    return worst;
}

void MeasureSync(Report& report) {
    test::RecordedStore recorded(kChannels);
    const test::Clip clip = test::MakeClip({.size = {640, 360}});
    ProcThread pool;
    PlayManager manager(recorded.recordings, pool);
    std::deque<Pane> panes;
    for (int channel = 0; channel < kChannels; ++channel) {
        recorded.Record(channel, clip, kStart, kPlayLength);
        panes.emplace_back(*manager.Filter(channel), QSize(218, 154));
    }
    manager.Arrange([](PaneArrangement& arrangement) { arrangement.ShowPage(4, 0, kChannels); });
    manager.SyncPlay({kStart});
    for (QEventLoop loop; manager.GetSpeed(0) != 0;)
        loop.processEvents(QEventLoop::WaitForMoreEvents);

    constexpr Ticks kFrame = Ticks(1s) / kFrameRate;
    std::vector<double> spreads;
    for (FileTime time = kStart; time < kStart + kPlayLength; time += kFrame) {
        std::vector<SteadyTime> moments;
        for (Pane& pane : panes)
            moments.push_back(pane.Await(time));
        const auto [first, last] = std::ranges::minmax(moments);
        spreads.push_back(std::chrono::duration<double>(last - first) / kFrame);
    }
    std::ranges::sort(spreads);
    report.Note("16 channels apart, median", spreads[spreads.size() / 2], "frames");
    report.AtMost("16 channels apart at worst, in frames", spreads.back(), 1);
    report.Note("16 empty jobs due together, apart at worst", WorstSpreadOfEmptyJobs(kFrame), "frames");
}

}  // namespace

void MeasureSeekAndSync(Report& report) {
    MeasureSeek(report);
    MeasureSync(report);
}

}  // namespace kelvo::bench
