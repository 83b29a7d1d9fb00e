// Twenty minutes of a full recorder under ill treatment: its cameras and its remote clients drop and
// return, it is killed ten times, and its small folder is overwritten again and again. What it stored
// is read back by content while it runs, before it is overwritten.

#include <QCoreApplication>
#include <QDirIterator>
#include <QRegularExpression>

#include "bench/soak/Cameras.h"
#include "bench/soak/StoreCheck.h"
#include "bench/soak/Viewers.h"
#include "bench/support/Installation.h"
#include "bench/support/Measure.h"
#include "core/platform/Files.h"
#include "tests/support/Sockets.h"

namespace kelvo::bench {
namespace {

constexpr int kKills = 10;
// The course of each life of the recorder, from its start; the last one is shorter and ends cleanly.
constexpr auto kCameraDrop = 20s;
constexpr auto kCameraReturn = 35s;
constexpr auto kClientDrop = 50s;
constexpr auto kClientReturn = 60s;
constexpr auto kCheckPrevious = 70s;  // the minute of the last kill has been closed by now
constexpr auto kSample = 100s;
constexpr auto kLife = 120s;
constexpr auto kLastLife = 40s;
constexpr uint64_t kFolderLimit = 1600ull << 20;  // about ten minutes of all cameras
constexpr char kKeptLogs[] = "soak-logs";         // in the working folder, when a picture was lost

uint64_t FolderBytes(const QString& folder) {
    uint64_t bytes = 0;
    for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
        bytes += files.nextFileInfo().size();
    return bytes;
}

void RunUntil(Steady::time_point moment) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(std::max(moment - Steady::now(), {})),
                       &loop, &QEventLoop::quit);
    loop.exec();
}

// What the recorder holds, at the same point of each life.
struct Resources {
    double memoryMiB = 0;
    double ownMiB = 0;
    int threads = 0;
    int descriptors = 0;

    static Resources Of(pid_t process) {
        Resources taken{.memoryMiB = MemoryMiB(process), .ownMiB = AnonymousMiB(process)};
        const QString status = ReadFile(QString("/proc/%1/status").arg(process)).value_or(QByteArray());
        taken.threads = QRegularExpression(R"(\nThreads:\s+(\d+))").match(status).captured(1).toInt();
        taken.descriptors = int(QDir(QString("/proc/%1/fd").arg(process))
                                    .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                    .size());
        return taken;
    }
};

void Judge(Report& report, const std::vector<Resources>& lives) {
    const auto spread = [&](auto field) {
        const auto [least, most] = std::ranges::minmax(lives, {}, field);
        return std::pair(least.*field, most.*field);
    };
    // Its own memory, as a leak grows it: the share of the libraries' pages in the other figure moves with
    // whatever else the machine runs.
    const auto [leastMemory, mostMemory] = spread(&Resources::ownMiB);
    const auto [fewestThreads, mostThreads] = spread(&Resources::threads);
    const auto [fewestFiles, mostFiles] = spread(&Resources::descriptors);
    report.Note("recorder's memory, first life", lives.front().memoryMiB, "MiB");
    report.Note("recorder's memory, last full life", lives.back().memoryMiB, "MiB");
    report.Note("of that its own, first life", lives.front().ownMiB, "MiB");
    report.Note("of that its own, last full life", lives.back().ownMiB, "MiB");
    report.Note("recorder's threads, first life", lives.front().threads, "");
    report.Note("recorder's open files and sockets, first life", lives.front().descriptors, "");
    report.AtMost("own memory: most of a life / least", mostMemory / leastMemory, 1.25);
    report.AtMost("threads: most of a life - fewest", mostThreads - fewestThreads, 2);
    report.AtMost("open files and sockets: most of a life - fewest", mostFiles - fewestFiles, 4);
}

void Soak(Report& report) {
    CameraGroups cameras;
    const uint16_t port = test::FreePort();
    Installation recorder({.cameras = cameras.Addresses(),
                           .folderLimit = kFolderLimit,
                           .streamingPort = port,
                           .platform = "offscreen"});
    Viewers viewers(port);
    std::vector<Resources> lives;
    const FileTime begun = Now();
    StoreCheck store(recorder.Folders(), cameras, begun);

    FileTime killed;
    for (int life = 0;; ++life) {
        const Steady::time_point start = Steady::now();
        const FileTime started = Now();
        recorder.Start();
        if (life == 0)
            viewers.ConnectAll();
        else
            store.AddOutage({Outage::Kill, killed, started, kAllChannels});
        viewers.ExpectAll(start);
        if (life == kKills)
            break;

        const int group = life % kGroups;
        const bool hang = life % 2;
        RunUntil(start + kCameraDrop);
        const FileTime dropped = Now();
        cameras.Drop(group, hang);
        RunUntil(start + kCameraReturn);
        cameras.Return(group, hang);
        store.AddOutage({Outage::Camera, dropped, Now(), CameraGroups::Channels(group)});

        const int client = life % kClients;
        RunUntil(start + kClientDrop);
        const FileTime left = Now();
        viewers.Disconnect(client);
        RunUntil(start + kClientReturn);
        viewers.Connect(client);
        store.AddOutage({Outage::Client, left, Now(), {}, client});

        RunUntil(start + kCheckPrevious);
        if (life > 0)
            store.ReadUntil(killed);
        RunUntil(start + kSample);
        lives.push_back(Resources::Of(recorder.Process()));
        RunUntil(start + kLife);
        killed = Now();
        recorder.Kill();
    }
    RunUntil(Steady::now() + kLastLife);
    const FileTime stopped = Now();
    viewers.DisconnectAll();
    recorder.Stop();
    store.ReadUntil(stopped);

    report.Note("minutes in all", (stopped - begun) / 1.0min, "");
    store.Judge(report, stopped);
    if (store.Faulted()) {
        recorder.KeepLogs(kKeptLogs);
        report.Detail(QString("The recorder's logs are kept in %1.").arg(QDir(kKeptLogs).absolutePath()));
    }
    viewers.Judge(report);
    Judge(report, lives);
    report.AtMost("video folder / its limit", double(FolderBytes(recorder.VideoFolder())) / kFolderLimit, 1);
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    kelvo::bench::Report report(QString("Soak: %1 RTSP cameras, %2 remote clients, %3 kills, a small folder")
                                    .arg(kelvo::bench::kCameras)
                                    .arg(kelvo::bench::kClients)
                                    .arg(kelvo::bench::kKills));
    kelvo::bench::Soak(report);
    return report.ExitCode();
}
