#include "bench/remote/ExportBench.h"

#include <sys/prctl.h>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <csignal>
#include <numeric>

#include "core/config/SettingsStore.h"
#include "core/playback/export/SpanExport.h"
#include "core/remote/commands/RecorderClient.h"
#include "tests/support/AviProbe.h"
#include "tests/support/Paths.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::bench {
namespace {

constexpr int kChannel = 0;
constexpr int kFrameRate = 25;
constexpr auto kSoundInterval = 100ms;
constexpr char kPassword[] = "benchmark";
// Across the turn of an hour, so that both exports cut a file there.
const FileTime kStart = test::At("2009-01-13 10:57:00");
constexpr auto kLength = 6min;

void Check(const Status& status) {
    if (!status)
        qFatal("%s", qPrintable(status.Message()));
}

// The real recorder program over a store that holds one channel's recordings, with its streaming server on.
class RecordingServer {
public:
    RecordingServer() {
        qputenv("KELVO_ADMIN_PASSWORD", kPassword);
        qputenv("KELVO_HOME", home_.Path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.Path().toUtf8());
        StorageSystem store({.channelCount = EditionChannels()}, home_.Path());
        Check(store.SetFolderList({FolderInfo::ForAllChannels(video_.Path(), EditionChannels())}));
        Record(store);

        CLogFileManager logs;
        SettingsStore settings(home_.Path(), EditionChannels(), 1, logs);
        Check(settings.Load());
        Check(settings.SaveSystemConfig([this](system_configure& system) {
            system.WebServer = true;
            system.ServerPort = port_;
        }));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        recorder_.setProcessEnvironment(environment);
        recorder_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        recorder_.start(test::ProgramPath("recorder"), QStringList());
    }
    ~RecordingServer() {
        recorder_.terminate();
        recorder_.waitForFinished();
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
    static void Record(StorageSystem& store) {
        test::Clip clip = test::MakeClip(
            {.size = {1280, 720}, .frameRate = kFrameRate, .frameCount = 100, .kilobitsPerSecond = 3000});
        clip.info.audio = {.type = AudioType::MuLaw, .stereo = 1, .sampleRate = 8000};
        std::vector<FramePtr> sound;
        for (FileTime time = kStart; time < kStart + kLength; time += kSoundInterval)
            sound.push_back(FrameFactor::CreateFrame(FrameType::Audio, time,
                                                     std::vector<uint8_t>(800, uint8_t(time.ticks / 1000))));
        test::RecordedStore::RecordClip(store, kChannel, clip, kStart, kLength, std::move(sound));
    }

    test::TempFolder home_;
    test::TempFolder video_;
    test::TempFolder client_;
    const uint16_t port_ = test::FreePort();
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

Exported Export(RecordingSource& source, double& seconds) {
    const test::TempFolder folder;
    const std::atomic<bool> withSound = true;
    seconds = WallSeconds([&] {
        Check(SpanExport({{kChannel, kStart - 1min, kStart + kLength + 1min}, folder.Path()}, withSound,
                         [](auto&) {})
                  .Run(source, {}));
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

// The time and type of every frame a cursor gives, from the start to the end of the recordings.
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

}  // namespace

void MeasureRemoteExport(Report& report) {
    const RecordingServer server;
    VORN_NET::RecorderClient client;
    Check(client.control.Connect(server.Login()));
    if (!test::WaitFor(
            [&] { return client.control.IsConnected() && client.control.IsChannelConnected(kChannel); }))
        qFatal("The recorder did not let the client in");

    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, server.Folders());
    StoreRecordings local(store);
    double localSeconds = 0, remoteSeconds = 0;
    const Exported expected = Export(local, localSeconds);
    const Exported remote = Export(client.recordings, remoteSeconds);

    int differing = 0;
    for (const auto& [name, digest] : expected.digests)
        differing += !remote.digests.contains(name) || remote.digests.at(name) != digest;
    differing += std::ranges::count_if(remote.digests,
                                       [&](auto& file) { return !expected.digests.contains(file.first); });
    report.Note("local export", localSeconds, "s");
    report.Note("remote export", remoteSeconds, "s");
    report.Note("frames in the local files", expected.Total(), "frames");
    report.AtMost("frames missing from the remote files", expected.Total() - remote.Total(), 0);
    report.AtMost("remote files that differ from the local ones", differing, 0);

    int missed = 0;
    const std::pair<ReadMode, FileTime> plays[] = {
        {ReadMode::AllFrames, kStart},
        {ReadMode::KeyFrames, kStart},
        {ReadMode::KeyFramesBackward, kStart + kLength},
    };
    for (const auto& [mode, from] : plays) {
        const auto expectedFrames = Play(local, mode, from);
        const auto remoteFrames = Play(client.recordings, mode, from);
        missed += expectedFrames != remoteFrames
                      ? std::max<int>(1, std::ssize(expectedFrames) - std::ssize(remoteFrames))
                      : 0;
    }
    report.AtMost("frames that remote play, fast play and reverse miss or change", missed, 0);
}

}  // namespace kelvo::bench
