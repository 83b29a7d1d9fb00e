// A wall of 36 live panes on a full-HD screen, against ffmpeg decoding and scaling the same streams.

#include <QApplication>
#include <QProcess>
#include <QWindow>
#include <cmath>

#include "bench/support/Measure.h"
#include "core/foundation/TVornThread.h"
#include "core/video/filter/LiveFeed.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"
#include "ui/viewer/CViewer.h"

namespace kelvo::bench {
namespace {

using std::chrono::steady_clock;

constexpr int kSide = 6;
constexpr int kPanes = kSide * kSide;
constexpr QSize kPaneSize(1920 / kSide, 1080 / kSide);
constexpr int kFrameRate = 30;
constexpr int kFrames = 10 * kFrameRate;

// Frames carry the moment of their arrival, so a picture tells its own delay.
FileTime Stamp() {
    return FileTime{} + std::chrono::duration_cast<Ticks>(steady_clock::now().time_since_epoch());
}

double MillisecondsSince(FileTime stamp) {
    return std::chrono::duration<double, std::milli>(Stamp() - stamp).count();
}

double Percentile(std::vector<double> values, int percent) {
    std::ranges::sort(values);
    return values.empty() ? NAN : values[(values.size() - 1) * percent / 100];
}

class Wall : public QWidget {
public:
    explicit Wall(ProcThread& pool) {
        setGeometry({QPoint(), kPaneSize * kSide});
        for (int index = 0; index < kPanes; ++index) {
            auto* pane = new CViewer(CViewer::Role::Live, this);
            pane->setGeometry(
                {{index % kSide * kPaneSize.width(), index / kSide * kPaneSize.height()}, kPaneSize});
            pane->LinkFilter(feeds.emplace_back(pool, nullptr).Filter());
            pane->SetCaption(QString("Camera %1").arg(index + 1));
            pane->ShowCaption(true);
            pane->ShowDate(true);
            pane->ShowTime(true);
            pane->SetRecording(true);
            lastShown_[pane] = {};
        }
    }

    std::deque<LiveFeed> feeds;
    std::vector<double> delays;  // one for each picture that reached the screen

private:
    // After this event all panes that changed have been painted and handed to the display.
    bool event(QEvent* event) override {
        const bool result = QWidget::event(event);
        if (event->type() != QEvent::UpdateRequest)
            return result;
        for (auto& [pane, last] : lastShown_) {
            if (const FileTime time = pane->State().picture.time; std::exchange(last, time) != time)
                delays.push_back(MillisecondsSince(time));
        }
        return result;
    }

    std::map<const CViewer*, FileTime> lastShown_;
};

// In real time, with the cameras evenly out of step.
void SendAsCameras(const test::Clip& clip, Wall& wall) {
    const SteadyTime start = steady_clock::now();
    for (int tick = 0; tick < kFrames * kPanes; ++tick) {
        std::this_thread::sleep_until(start + Ticks(1s) * tick / (kFrameRate * kPanes));
        LiveFeed& feed = wall.feeds[tick % kPanes];
        if (tick < kPanes)
            feed.Push(clip.systemFrame);
        feed.Push(test::Retimed(*clip.frames[tick / kPanes], Stamp()));
    }
}

// Returns how long the GUI thread took to answer each of a steady stream of questions.
std::vector<double> Run(const test::Clip& clip, Wall& wall) {
    std::vector<double> answers;
    QEventLoop loop;
    const TVornThread cameras("Cameras", [&] {
        SendAsCameras(clip, wall);
        std::this_thread::sleep_for(200ms);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit);
    });
    const TVornThread user("User", [&](const std::stop_token& stop) {
        for (; !stop.stop_requested(); std::this_thread::sleep_for(20ms))
            QMetaObject::invokeMethod(&loop,
                                      [&, asked = Stamp()] { answers.push_back(MillisecondsSince(asked)); });
    });
    loop.exec();
    return answers;
}

double ReferenceSeconds(const test::Clip& clip) {
    QByteArray stream;
    for (const FramePtr& frame : clip.frames)
        stream += ToByteArray(frame->Data());
    const test::TempFolder folder;
    const QString path = folder.Write("stream.h264", stream);

    QStringList inputs;
    QStringList outputs;
    for (int index = 0; index < kPanes; ++index) {
        inputs << "-threads"
               << "1"
               << "-i" << path;
        outputs << QString("-map %1 -vf scale=%2:%3:flags=bilinear:threads=1 -pix_fmt bgra -f null -")
                       .arg(index)
                       .arg(kPaneSize.width())
                       .arg(kPaneSize.height())
                       .split(' ');
    }
    const double before = ChildProcessorSeconds();
    if (QProcess::execute("ffmpeg",
                          QString("-nostdin -v error -filter_threads 1").split(' ') + inputs + outputs) != 0)
        qFatal("ffmpeg failed");
    return ChildProcessorSeconds() - before;
}

int Benchmark() {
    const test::Clip clip = test::MakeClip({.size = {704, 480},
                                            .frameRate = kFrameRate,
                                            .frameCount = kFrames,
                                            .gopLength = kFrameRate,
                                            .kilobitsPerSecond = 1500});
    ProcThread pool;
    Wall wall(pool);
    wall.show();
    if (!test::WaitFor([&] { return wall.windowHandle()->isExposed(); }))
        qFatal("The window does not show");

    const double before = ProcessorSeconds();
    const std::vector<double> answers = Run(clip, wall);
    const double ours = ProcessorSeconds() - before;
    const double reference = ReferenceSeconds(clip);

    Report report("wall: 36 panes of 704 x 480 H.264 at 30 fps on 1920 x 1080");
    report.Note("processor time", ours, "s");
    report.Note("processor time of ffmpeg", reference, "s");
    report.AtLeast("pictures shown, %", 100.0 * double(wall.delays.size()) / (kFrames * kPanes), 98);
    report.AtMost("processor time / ffmpeg's", ours / reference, 1.2);
    report.AtMost("GUI thread answers, 99th percentile, ms", Percentile(answers, 99), 50);
    report.AtMost("frame in to pixels out, median, ms", Percentile(wall.delays, 50), 60);
    return report.ExitCode();
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    kelvo::bench::MoveToVirtualScreen(argc, argv);
    const QApplication application(argc, argv);
    return kelvo::bench::Benchmark();
}
