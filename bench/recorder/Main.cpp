// The real program, recording a full house and showing one camera, against one `ffmpeg -c copy` for each.

#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <csignal>

#include "bench/recorder/SentClip.h"
#include "bench/support/Measure.h"
#include "bench/support/Streams.h"
#include "core/config/SettingsStore.h"
#include "core/foundation/Texts.h"
#include "core/storage/StorageSystem.h"
#include "core/storage/format/Names.h"
#include "tests/support/Paths.h"
#include "tests/support/Wait.h"

namespace kelvo::bench {
namespace {

using test::RtspCameras;

constexpr auto kWarmUp = 3s;
constexpr auto kIdle = 10s;
constexpr auto kLeastMeasured = 15s;
constexpr auto kLongestSpacing = 1s;
constexpr qint64 kSmallestGop = 100'000;

void Check(const Status& status) {
    if (!status)
        qFatal("%s", qPrintable(status.Message()));
}

// A recorder in a folder of its own, which records around the clock.
class Installation {
public:
    explicit Installation(const RtspCameras* cameras) {
        qputenv("KELVO_ADMIN_PASSWORD", "benchmark");
        qputenv("KELVO_HOME", home_.Path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.Path().toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");  // off-screen nothing would be decoded or drawn
        recorder_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        Check(StorageSystem({.channelCount = EditionChannels()}, home_.Path()).SetFolderList(Folders()));
        if (cameras)
            AddCameras(*cameras);
    }

    void Start() { recorder_.start(test::ProgramPath("recorder"), QStringList()); }
    pid_t Process() const { return pid_t(recorder_.processId()); }
    void Stop() {
        recorder_.terminate();
        if (!recorder_.waitForFinished() || recorder_.exitStatus() != QProcess::NormalExit ||
            recorder_.exitCode() != 0)
            qFatal("The recorder did not stop cleanly: %s", recorder_.readAllStandardError().constData());
    }

    bool HasVideo() const {
        for (QDirIterator files(video_.Path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            if (const QFileInfo file = files.nextFileInfo(); file.size() > kSmallestGop && IsDataFile(file))
                return true;
        }
        return false;
    }

    // On a saturated machine the recorder shows less, and would be measured too cheap.
    int DisplayOverloads() const {
        return int(home_.Read("System.log").count(UiText(Text::DisplayOverloaded).toUtf8()));
    }

    std::vector<FolderInfo> Folders() const {
        return {FolderInfo::ForAllChannels(video_.Path(), EditionChannels())};
    }

private:
    static bool IsDataFile(const QFileInfo& file) {
        return file.suffix() == QFileInfo(VornStorage::DataFileName(0)).suffix();
    }

    void AddCameras(const RtspCameras& cameras) {
        CLogFileManager logs;
        SettingsStore settings(home_.Path(), EditionChannels(), 1, logs);
        Check(settings.Load());
        Check(settings.SaveCameraSettings([&](CameraList& list) {
            for (int channel = 0; channel < kCameras; ++channel) {
                list[channel].EnableCam = true;
                list[channel].IP = cameras.Url(channel);
                for (auto& hour : list[channel].Scheduale.Modes)
                    hour.fill(RecordMode::Normal);
            }
        }));
    }

    test::TempFolder home_;
    test::TempFolder video_;
    QProcess recorder_;
};

void MeasureIdle(Report& report) {
    Installation idle(nullptr);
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
    Installation recorder(&cameras);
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
