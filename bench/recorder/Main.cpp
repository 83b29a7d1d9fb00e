// The real program, recording a full house and showing one camera, against one `ffmpeg -c copy` for each.

#include <QCoreApplication>

#include "bench/support/Installation.h"
#include "bench/support/Measure.h"
#include "bench/support/SentClip.h"
#include "bench/support/Streams.h"
#include "core/foundation/Product.h"
#include "core/storage/StorageSystem.h"
#include "tests/support/Wait.h"

namespace kelvo::bench {
namespace {

using test::RtspCameras;

constexpr auto kWarmUp = 3s;
constexpr auto kIdle = 10s;
constexpr auto kLeastMeasured = 15s;
constexpr auto kLongestSpacing = 1s;

void MeasureIdle(Report& report) {
    Installation idle({});
    idle.Start();
    std::this_thread::sleep_for(kWarmUp);
    const double before = ProcessorSeconds(idle.Process());
    std::this_thread::sleep_for(kIdle);
    report.AtMost("% of a core without cameras",
                  100 * (ProcessorSeconds(idle.Process()) - before) / kIdle.count(), 1);
    idle.Stop();
}

// Missing frames are counted by content, from each channel's first picture on. Whole rounds of the clip
// and a recording that ends early show only as breaks in time, and so do cameras that fall behind.
void CheckStore(Report& report, const Installation& installation, const SentClip& clip, FileTime from,
                FileTime to) {
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, installation.Folders());
    int stored = 0, missing = 0, breaks = 0;
    for (int channel = 0; channel < kCameras; ++channel) {
        std::optional<int> lastPlace;
        FileTime reached = from;
        const auto search = store.OpenSearch(channel, from - 1h, to + 1h, Trim::No);
        while (const FramePtr frame = search ? search->ReadNextFrame() : nullptr) {
            const std::optional<int> place = clip.Find(*frame);
            if (!place)
                continue;
            ++stored;
            missing += lastPlace ? clip.Between(*lastPlace, *place) : 0;
            breaks += frame->time - reached > kLongestSpacing;
            lastPlace = place;
            reached = std::max(reached, frame->time);
        }
        breaks += reached < to;
    }
    report.Note("stored as they were sent", stored, "frames");
    report.AtMost("frames missing from the store", missing, 0);
    report.AtMost("breaks in the recordings' time", breaks, 0);
}

// Both sides take the same frames at the same time, until a minute's boundary has been crossed.
void MeasureRecording(Report& report) {
    const RtspCameras cameras(kFullHouse);
    QStringList addresses;
    for (int camera = 0; camera < kCameras; ++camera)
        addresses << cameras.Url(camera);
    Installation recorder({.cameras = addresses});
    const double start = WallSeconds([&] {
        recorder.Start();
        if (!test::WaitFor([&] { return recorder.HasVideo(); }))
            qFatal("The recorder does not record.");
    });
    report.AtMost("seconds to the first recorded frame", start, 3);

    const test::TempFolder copied;
    const Copies copies(cameras, copied.Path());
    std::this_thread::sleep_for(kWarmUp);
    const FileTime from = SystemClock().Now();
    const FileTime to = std::max(from + kLeastMeasured, from.Floor(1min) + 1min + kWarmUp);
    const double oursBefore = ProcessorSeconds(recorder.Process());
    const double theirsBefore = copies.Seconds();
    const double seconds = WallSeconds([&] { std::this_thread::sleep_for(to - from + kWarmUp); });
    const double ours = ProcessorSeconds(recorder.Process()) - oursBefore;
    const double theirs = copies.Seconds() - theirsBefore;
    const double memory = MemoryMiB(recorder.Process());

    report.Note("recorder", ours / seconds, "processors");
    report.Note("36 x ffmpeg -c copy", theirs / seconds, "processors");
    report.Note("recorder", memory, "MiB");
    report.AtMost("processor time against ffmpeg", ours / theirs, 1);
    report.AtMost("memory against ffmpeg", memory / copies.MiB(), 0.6);
    recorder.Stop();
    report.AtMost("retreats of the pane to key frames", recorder.DisplayOverloads(), 0);
    CheckStore(report, recorder, SentClip(cameras.Clip()), from, to);
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    kelvo::bench::MoveToVirtualScreen(argc, argv);
    const QCoreApplication application(argc, argv);
    kelvo::bench::Report report(
        "Recorder: 36 RTSP cameras, 1080p30, 4 Mbit/s, recording all and showing one");
    kelvo::bench::MeasureIdle(report);
    kelvo::bench::MeasureRecording(report);
    return report.ExitCode();
}
