// What it costs to take in the streams of a full recorder, against one `ffmpeg -c copy` for each.

#include <QCoreApplication>
#include <QProcess>
#include <deque>

#include "bench/support/Measure.h"
#include "core/optolink/Library.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Wait.h"

namespace kelvo::bench {
namespace {

using test::RtspCameras;

constexpr int kCameras = 36;
constexpr auto kWarmUp = 5s;
constexpr auto kMeasured = 15s;

// Finds lost frames by the gaps that they leave in the time stamps, and by the length of the GOPs.
struct Tally {
    std::atomic<int> frames = 0;
    std::atomic<int> lost = 0;
    FileTime last;
    int sinceKey = 0;

    void Count(const tagFrame& frame) {
        if (!frame.IsVideo())
            return;
        const bool gap = frame.time - last > Ticks(1500ms) / RtspCameras::kFrameRate;
        const bool shortGop = frame.IsKey() && sinceKey != RtspCameras::kFrameRate;
        lost += gap || shortGop;
        sinceKey = frame.IsKey() ? 1 : sinceKey + 1;
        last = frame.time;
        ++frames;
    }
};

struct Ingest {
    double processorSeconds = 0;
    int frames = 0;
    int lost = 0;
};

Ingest MeasureLibrary(const RtspCameras& cameras) {
    const test::TempFolder folder;
    std::array<Tally, kCameras> tallies;
    optolink::Library library(folder.Path());
    std::vector<std::unique_ptr<optolink::Driver>> links;
    for (int camera = 0; camera < kCameras; ++camera) {
        links.push_back(
            library.Open({.address = cameras.Url(camera)}, camera,
                         [&](int channel, const FramePtr& frame) { tallies[channel].Count(*frame); }));
    }
    if (!test::WaitFor(
            [&] { return std::ranges::all_of(tallies, [](auto& tally) { return tally.frames > 0; }); }))
        qFatal("Not every camera streams");
    std::this_thread::sleep_for(kWarmUp);

    for (Tally& tally : tallies)
        tally.frames = tally.lost = 0;
    const double before = ProcessorSeconds();
    std::this_thread::sleep_for(kMeasured);
    Ingest ingest{ProcessorSeconds() - before};
    for (const Tally& tally : tallies) {
        ingest.frames += tally.frames;
        ingest.lost += tally.lost;
    }
    library.CloseAll();
    return ingest;
}

// Only once they run: starting 36 programs is not their steady cost.
double MeasureFfmpeg(const RtspCameras& cameras) {
    std::deque<QProcess> copies(kCameras);
    for (int camera = 0; camera < kCameras; ++camera) {
        const QString arguments =
            "-nostdin -v fatal -progress - -rtsp_transport tcp -i %1 -c copy -f null /dev/null";
        copies[camera].start("ffmpeg", arguments.arg(cameras.Url(camera)).split(' '));
    }
    for (QProcess& copy : copies) {
        if (!copy.waitForReadyRead())
            qFatal("ffmpeg does not copy");
    }
    const auto total = [&] {
        double seconds = 0;
        for (const QProcess& copy : copies)
            seconds += ProcessorSeconds(pid_t(copy.processId()));
        return seconds;
    };
    std::this_thread::sleep_for(kWarmUp);

    const double before = total();
    std::this_thread::sleep_for(kMeasured);
    const double used = total() - before;
    for (QProcess& copy : copies) {
        copy.kill();
        copy.waitForFinished();
    }
    return used;
}

int Run() {
    const RtspCameras cameras({.cameras = kCameras, .size = {1920, 1080}, .kilobitsPerSecond = 4000});
    const Ingest ours = MeasureLibrary(cameras);
    const double reference = MeasureFfmpeg(cameras);

    Report report("Ingest: 36 RTSP cameras, 1080p30, 4 Mbit/s");
    report.Note("camera library", ours.processorSeconds / kMeasured.count(), "processors");
    report.Note("36 x ffmpeg -c copy", reference / kMeasured.count(), "processors");
    report.AtLeast("frames a second and camera", double(ours.frames) / kCameras / kMeasured.count(), 29.7);
    report.AtMost("frames lost", ours.lost, 0);
    report.AtMost("processor time against ffmpeg", ours.processorSeconds / reference, 0.8);
    return report.ExitCode();
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    return kelvo::bench::Run();
}
