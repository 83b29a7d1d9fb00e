#include "bench/remote/ExportBench.h"

#include <sys/prctl.h>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <csignal>
#include <numeric>
#include <thread>

#include "core/config/SettingsStore.h"
#include "core/playback/export/SpanExport.h"
#include "core/remote/commands/RecorderClient.h"
#include "tests/support/AviProbe.h"
#include "tests/support/Paths.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::bench {
namespace {

constexpr int kChannel = 0;
constexpr int kFrameRate = 25;
constexpr auto kSoundInterval = 100ms;
constexpr char kPassword[] = "benchmark";
// Across the turn of an hour, so that both exports cut a file there.
const FileTime kWrittenStart = test::At("2009-01-13 10:57:00");
constexpr auto kWrittenLength = 6min;
constexpr auto kCameraRecording = 20s;

void Check(const Status& status) {
    if (!status)
        qFatal("%s", qPrintable(status.Message()));
}

// The real recorder program, with its streaming server on, over a store of its own.
class RecordingServer {
public:
    RecordingServer() {
        qputenv("KELVO_ADMIN_PASSWORD", kPassword);
        qputenv("KELVO_HOME", home_.Path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.Path().toUtf8());
        Check(StorageSystem({.channelCount = EditionChannels()}, home_.Path()).SetFolderList(Folders()));
        Check(Settings()->SaveSystemConfig([this](system_configure& system) {
            system.WebServer = true;
            system.ServerPort = port_;
        }));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        recorder_.setProcessEnvironment(environment);
        recorder_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    ~RecordingServer() { Stop(); }

    // A clip of 720p at 25 frames a second with sound, written as the recorder would.
    void Write() {
        StorageSystem store({.channelCount = EditionChannels()}, home_.Path());
        test::Clip clip = test::MakeClip(
            {.size = {1280, 720}, .frameRate = kFrameRate, .frameCount = 100, .kilobitsPerSecond = 3000});
        clip.info.audio = {.type = AudioType::MuLaw, .stereo = 1, .sampleRate = 8000};
        std::vector<FramePtr> sound;
        for (FileTime time = kWrittenStart; time < kWrittenStart + kWrittenLength; time += kSoundInterval)
            sound.push_back(FrameFactor::CreateFrame(FrameType::Audio, time,
                                                     std::vector<uint8_t>(800, uint8_t(time.ticks / 1000))));
        test::RecordedStore::RecordClip(store, kChannel, clip, kWrittenStart, kWrittenLength,
                                        std::move(sound));
    }

    // Lets the recorder record a real camera for a while.
    void Record(const test::RtspCameras& cameras) {
        const auto aim = [&](bool enabled) {
            Check(Settings()->SaveCameraSettings([&](CameraList& list) {
                list[kChannel].EnableCam = enabled;
                list[kChannel].IP = cameras.Url(0);
                for (auto& hour : list[kChannel].Scheduale.Modes)
                    hour.fill(RecordMode::Normal);
            }));
        };
        aim(true);
        Start();
        std::this_thread::sleep_for(kCameraRecording);
        Stop();
        aim(false);
    }

    void Start() { recorder_.start(test::ProgramPath("recorder"), QStringList()); }
    void Stop() {
        if (recorder_.state() == QProcess::NotRunning)
            return;
        recorder_.terminate();
        if (!recorder_.waitForFinished() || recorder_.exitCode() != 0)
            qFatal("The recorder did not stop cleanly: %s", recorder_.readAllStandardError().constData());
    }

    std::vector<FolderInfo> Folders() const {
        return {FolderInfo::ForAllChannels(video_.Path(), EditionChannels())};
    }
    VORN_NET::tagCLIENT_VIDEOINFO Login() const {
        return {.recorder = {VORN_NET::kLoopbackAddress, port_},
                .user = "admin",
                .password = kPassword,
                .programName = "teleview",
                .mapFolder = client_.Path("E_Map")};
    }

private:
    std::unique_ptr<SettingsStore> Settings() {
        auto settings = std::make_unique<SettingsStore>(home_.Path(), EditionChannels(), 1, logs_);
        Check(settings->Load());
        return settings;
    }

    test::TempFolder home_;
    test::TempFolder video_;
    test::TempFolder client_;
    const uint16_t port_ = test::FreePort();
    CLogFileManager logs_;
    QProcess recorder_;
};

// Each file by name, with what ffprobe reads of its streams and a digest of its bytes.
struct Exported {
    std::map<QString, std::vector<int>> frames;
    std::map<QString, QByteArray> digests;
    int Total() const {
        int total = 0;
        for (const auto& [name, streams] : frames)
            total += std::accumulate(streams.begin(), streams.end(), 0);
        return total;
    }
};

Exported Export(RecordingSource& source, const RecordSpan& span, double& seconds) {
    const test::TempFolder folder;
    const std::atomic<bool> withSound = true;
    seconds = WallSeconds([&] {
        Check(SpanExport({span, folder.Path()}, withSound, [](auto&) {}).Run(source, {}));
    });
    Exported exported;
    for (const QFileInfo& file : QDir(folder.Path()).entryInfoList(QDir::Files)) {
        for (const QJsonObject& stream : test::ProbeStreams(file.filePath()))
            exported.frames[file.fileName()].push_back(stream["nb_read_frames"].toString().toInt());
        QFile content(file.filePath());
        content.open(QIODevice::ReadOnly);
        exported.digests[file.fileName()] =
            QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha1);
    }
    return exported;
}

// The time and type of every frame a cursor gives, to the end of the recordings.
std::vector<std::pair<int64_t, FrameType>> Play(RecordingSource& source, ReadMode mode, FileTime from) {
    std::vector<std::pair<int64_t, FrameType>> frames;
    const std::unique_ptr<RecordingCursor> cursor = source.OpenCursor(kChannel);
    cursor->Seek(from, mode, mode == ReadMode::KeyFramesBackward ? -4 : 1);
    for (ReadResult read; (read = cursor->Read()).kind != ReadResult::Kind::End;) {
        if (read.kind == ReadResult::Kind::Error)
            qFatal("The recorder stopped answering");
        if (read.frame)
            frames.emplace_back(read.frame->time.ticks, read.frame->type);
    }
    return frames;
}

// Exports and plays the whole recording of the channel, from the store and through the recorder.
void Compare(Report& report, const QString& what, RecordingServer& server) {
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, server.Folders());
    StoreRecordings local(store);
    const VornResultList periods = local.Periods(kChannel, RecordKind::Video).value_or(VornResultList());
    if (periods.empty())
        qFatal("Nothing was recorded");
    const RecordSpan span{kChannel, periods.front().start - 1min, periods.back().stop + 1min};

    server.Start();
    VORN_NET::RecorderClient client;
    Check(client.control.Connect(server.Login()));
    if (!test::WaitFor(
            [&] { return client.control.IsConnected() && client.control.IsChannelConnected(kChannel); }))
        qFatal("The recorder did not let the client in");

    double localSeconds = 0, remoteSeconds = 0;
    const Exported expected = Export(local, span, localSeconds);
    const Exported remote = Export(client.recordings, span, remoteSeconds);
    int differing = 0;
    for (const auto& [name, digest] : expected.digests)
        differing += !remote.digests.contains(name) || remote.digests.at(name) != digest;
    differing += std::ranges::count_if(remote.digests,
                                       [&](auto& file) { return !expected.digests.contains(file.first); });
    report.Note(what + ": local export", localSeconds, "s");
    report.Note(what + ": remote export", remoteSeconds, "s");
    report.Note(what + ": frames in the local files", expected.Total(), "frames");
    report.AtMost(what + ": frames missing from the remote files", expected.Total() - remote.Total(), 0);
    report.AtMost(what + ": remote files that differ from the local ones", differing, 0);

    int missed = 0;
    const std::pair<ReadMode, FileTime> plays[] = {
        {ReadMode::AllFrames, span.start},
        {ReadMode::KeyFrames, span.start},
        {ReadMode::KeyFramesBackward, span.stop},
    };
    for (const auto& [mode, from] : plays) {
        const auto expectedFrames = Play(local, mode, from);
        const auto remoteFrames = Play(client.recordings, mode, from);
        if (expectedFrames != remoteFrames)
            missed += std::max<int>(1, std::ssize(expectedFrames) - std::ssize(remoteFrames));
    }
    report.AtMost(what + ": frames that remote play, fast play and reverse miss or change", missed, 0);
    client.control.Disconnect();
    server.Stop();
}

}  // namespace

void MeasureRemoteExport(Report& report) {
    {
        RecordingServer written;
        written.Write();
        Compare(report, "written store", written);
    }
    RecordingServer recorded;
    recorded.Record(test::RtspCameras());
    Compare(report, "recorded camera", recorded);
}

}  // namespace kelvo::bench
