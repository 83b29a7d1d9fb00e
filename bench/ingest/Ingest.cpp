// What it costs to take in the streams of a full recorder, against one `ffmpeg -c copy` for each.

#include <QCoreApplication>

#include "bench/support/Measure.h"
#include "bench/support/Streams.h"
#include "core/optolink/Library.h"

namespace kelvo::bench {
namespace {

using test::RtspCameras;

constexpr auto kWarmUp = 5s;
constexpr auto kMeasured = 15s;

// Both sides take the same frames at the same time, and neither is charged for starting.
int Run() {
    Report report("Ingest: 36 RTSP cameras, 1080p30, 4 Mbit/s");
    const RtspCameras cameras(kFullHouse);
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
