// What it costs to take in the streams of a full recorder, against one `ffmpeg -c copy` for each.

#include <QCoreApplication>
#include <QProcess>

#include "bench/support/Measure.h"
#include "core/optolink/Library.h"
#include "tests/support/RtspCameras.h"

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

// One `ffmpeg -c copy` for each camera.
class Copies {
public:
    explicit Copies(const RtspCameras& cameras) {
        const QString arguments =
            "-nostdin -v fatal -progress - -rtsp_transport tcp -i %1 -c copy -f null /dev/null";
        for (int camera = 0; camera < kCameras; ++camera)
            processes_[camera].start("ffmpeg", arguments.arg(cameras.Url(camera)).split(' '));
        for (QProcess& process : processes_) {
            if (!process.waitForReadyRead())
                qFatal("ffmpeg does not copy");
        }
    }

    ~Copies() {
        for (QProcess& process : processes_) {
            process.kill();
            process.waitForFinished();
        }
    }

    double Seconds() const {
        double seconds = 0;
        for (const QProcess& process : processes_)
            seconds += ProcessorSeconds(pid_t(process.processId()));
        return seconds;
    }

private:
    std::array<QProcess, kCameras> processes_;
};

// Both sides take the same frames at the same time, and neither is charged for starting.
int Run() {
    Report report("Ingest: 36 RTSP cameras, 1080p30, 4 Mbit/s");
    const RtspCameras cameras({.cameras = kCameras, .size = {1920, 1080}, .kilobitsPerSecond = 4000});
    const test::TempFolder folder;
    std::array<Tally, kCameras> tallies;
    optolink::Library library(folder.Path());
    std::vector<std::unique_ptr<optolink::Driver>> links;
    for (int camera = 0; camera < kCameras; ++camera) {
        links.push_back(
            library.Open({.address = cameras.Url(camera)}, camera,
                         [&](int channel, const FramePtr& frame) { tallies[channel].Count(*frame); }));
    }
    const Copies copies(cameras);
    std::this_thread::sleep_for(kWarmUp);

    for (Tally& tally : tallies)
        tally.frames = tally.lost = 0;
    const double oursBefore = ProcessorSeconds();
    const double theirsBefore = copies.Seconds();
    std::this_thread::sleep_for(kMeasured);
    const double ours = ProcessorSeconds() - oursBefore;
    const double theirs = copies.Seconds() - theirsBefore;
    int frames = 0;
    int lost = 0;
    for (const Tally& tally : tallies) {
        frames += tally.frames;
        lost += tally.lost;
    }
    library.CloseAll();

    report.Note("camera library", ours / kMeasured.count(), "processors");
    report.Note("36 x ffmpeg -c copy", theirs / kMeasured.count(), "processors");
    report.AtLeast("frames a second and camera", double(frames) / kCameras / kMeasured.count(), 29.7);
    report.AtMost("frames lost", lost, 0);
    report.AtMost("processor time against ffmpeg", ours / theirs, 0.8);
    return report.ExitCode();
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    return kelvo::bench::Run();
}
