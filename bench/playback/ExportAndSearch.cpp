#include "bench/playback/ExportAndSearch.h"

#include <QEventLoop>

#include "bench/playback/Ffmpeg.h"
#include "core/playback/export/SpanExport.h"
#include "core/playback/search/Search_Thread.h"
#include "tests/support/RecordedStore.h"

namespace kelvo::bench {
namespace {

const FileTime kStart = test::At("2009-01-13 10:00:00");
constexpr int kFrameRate = 25;
constexpr auto kExportLength = 10min;
constexpr auto kSearchLength = 1min;
constexpr int kRounds = 3;

// The two take turns, and the best round of each counts.
void Compare(Report& report, const QString& what, double bar, const std::function<void()>& ours,
             const std::function<void()>& reference) {
    double best = HUGE_VAL;
    double bestReference = HUGE_VAL;
    for (int round = 0; round < kRounds; ++round) {
        best = std::min(best, WallSeconds(ours));
        bestReference = std::min(bestReference, WallSeconds(reference));
    }
    report.Note(what, best, "s");
    report.Note(what + ", ffmpeg", bestReference, "s");
    report.AtMost(what + " / ffmpeg", best / bestReference, bar);
}

void Export(RecordingSource& source, const QString& folder) {
    const std::atomic<bool> withSound = false;
    const Status status =
        SpanExport({{0, kStart, kStart + kExportLength}, folder}, withSound, [](auto&) {}).Run(source, {});
    if (!status)
        qFatal("%s", qPrintable(status.Message()));
}

void SearchWholePicture(RecordingSource& source) {
    ProcThread pool;
    VornFilterObj filter(pool, nullptr, VornFilterObj::Purpose::Search);
    BackgroundWork work;
    Search_Thread search(source, filter, work, MotionDecider::Of(MotionSearchStyle::BlockAreas));
    search.Start(
        {0, kStart, kStart + kSearchLength - 1ms},
        {.Type = DetectType::NormalMotion, .Areas = {AreaRect{0, 0, kReferenceWidth, kReferenceHeight}}});
    QEventLoop loop;
    QObject::connect(&search, &Search_Thread::StateChanged, &loop, &QEventLoop::quit);
    loop.exec();
    if (search.Progress().CheckedCount() != kSearchLength / 1s * kFrameRate)
        qFatal("The search skipped pictures");
}

}  // namespace

void MeasureExportAndSearch(Report& report) {
    test::RecordedStore recorded(1);
    const test::Clip clip = test::MakeClip(
        {.size = {1280, 720}, .frameRate = kFrameRate, .frameCount = 100, .kilobitsPerSecond = 3000});
    recorded.Record(0, clip, kStart, kExportLength);

    const test::TempFolder folder;
    Export(recorded.recordings, folder.Path());
    const QString video = QDir(folder.Path()).entryInfoList(QDir::Files).first().filePath();
    Compare(
        report, "export", 1.5, [&] { Export(recorded.recordings, test::TempFolder().Path()); },
        [&] {
            RunFfmpeg({"-i", video, "-c", "copy", test::TempFolder().Path("copy.avi")});
        });
    // A stream has one decoding thread here, so ffmpeg gets one too.
    Compare(
        report, "motion search", 1.3, [&] { SearchWholePicture(recorded.recordings); },
        [&] {
            RunFfmpeg(
                {"-threads", "1", "-i", video, "-t", QString::number(kSearchLength / 1s), "-f", "null", "-"});
        });
}

}  // namespace kelvo::bench
