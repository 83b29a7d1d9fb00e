#include <QDirIterator>

#include "tests/e2e/support/DrivenProgram.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/e2e/support/Screen.h"
#include "tests/support/AviProbe.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

constexpr auto kExportLimit = std::chrono::seconds(90);

bool CopyTree(const QString& from, const QString& to) {
    for (QDirIterator entry(from, QDir::Files, QDirIterator::Subdirectories); entry.hasNext();) {
        const QString target = to + '/' + QDir(from).relativeFilePath(entry.next());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Each file's name, size and time of change.
QStringList Listing(const QString& folder) {
    QStringList files;
    for (QDirIterator entry(folder, QDir::Files, QDirIterator::Subdirectories); entry.hasNext();) {
        const QFileInfo file(entry.next());
        files << QString("%1 %2 %3")
                     .arg(file.filePath())
                     .arg(file.size())
                     .arg(file.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

QStringList FilesIn(const QString& folder, const QString& pattern) {
    QStringList files;
    for (QDirIterator entry(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories); entry.hasNext();)
        files << entry.next();
    return files;
}

// The whole way of a picture: cameras, the recorder and its store, the remote client's live view,
// playback and export, and the backup player on a copy of the store. Each program is the real one,
// driven through its windows and checked from outside.
class RecordingChainTest : public testing::Test {
protected:
    QProcessEnvironment ClientEnvironment(const TempFolder& home) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KELVO_HOME", home.Path());
        screen.Use(environment);
        return environment;
    }

    // The calendar's first day, the only one of recordings minutes old, leads to their last minute; play.
    bool PlayTheLastMinute(DrivenProgram& program) {
        return program.Do("click PlayBack/Calendar 0/0/0") && program.Do("click PlayBack/BtnPlay");
    }

    RtspCameras cameras{{.cameras = 2}};
    RecorderHome recorder;
    StoppingProcess recorderProcess;
    Screen screen;
};

TEST_F(RecordingChainTest, CamerasToRecorderToClientLivePlaybackAndExportToBackupPlayer) {
    const int port = FreePort();
    ASSERT_TRUE(recorder.RecordAndServe(recorderProcess, {cameras.Url(0), cameras.Url(1)}, port));

    // The remote client: log in, see live pictures, play them back and export them.
    const TempFolder clientHome;
    clientHome.Write("teleview.ini",
                     QString("[SERVER INFO 0]\nName=Vault\nIP=127.0.0.1\nPort=%1\n").arg(port).toUtf8());
    const TempFolder exports;
    {
        DrivenProgram client("teleview", {}, ClientEnvironment(clientHome), clientHome.Path("teleview.err"));
        ASSERT_TRUE(client.Do("double LogListBox 0"));
        ASSERT_TRUE(client.Do("type ConnectServerForm/EditName admin"));
        ASSERT_TRUE(
            client.Do(QString("type ConnectServerForm/EditPassword ") + RecorderHome::kAdminPassword));
        ASSERT_TRUE(client.Do("click ConnectServerForm/FlatBitBtnConnect"));
        const std::optional<QRect> live = client.Place("LiveShape");
        ASSERT_TRUE(live);
        EXPECT_TRUE(screen.ShowsPictures(live, "client-live"));
        EXPECT_TRUE(screen.Changes(*live));

        ASSERT_TRUE(client.Do("click BitBtnPlay"));
        ASSERT_TRUE(PlayTheLastMinute(client));
        const std::optional<QRect> playback = client.Place("PlayBack/PlayShape");
        ASSERT_TRUE(playback);
        EXPECT_TRUE(screen.ShowsPictures(playback, "client-playback"));
        EXPECT_TRUE(screen.Changes(*playback));

        ASSERT_TRUE(client.Do("click PlayBack/BtnAVISave"));
        ASSERT_TRUE(client.Do("type AVIForm/EditPath " + exports.Path()));
        ASSERT_TRUE(client.Do("click AVIForm/BtnStart"));
        ASSERT_TRUE(WaitFor([&] { return !FilesIn(exports.Path(), "*.avi").isEmpty(); }, kExportLimit));
        // Start is offered again once the export has ended.
        ASSERT_TRUE(client.Do("text AVIForm/BtnStart"));
        EXPECT_EQ(client.Stop(), 0);
    }
    const QStringList exported = FilesIn(exports.Path(), "*.avi");
    ASSERT_EQ(exported.size(), 1);
    EXPECT_THAT(exported[0].toStdString(), testing::EndsWith(".avi"));
    const QList<QJsonObject> streams = ProbeStreams(exported[0]);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(streams[0]["codec_type"].toString(), "video");
    EXPECT_EQ(streams[0]["width"].toInt(), 320);
    EXPECT_GT(streams[0]["nb_read_frames"].toString().toInt(), RtspCameras::kFrameRate);
    EXPECT_TRUE(ShowsTestPicture(FirstPicture(exported[0])));

    EXPECT_EQ(RecorderHome::Stop(recorderProcess), 0);

    // The backup player on a copy of the store, which it must leave as it is.
    const TempFolder backup;
    ASSERT_TRUE(CopyTree(recorder.folder.Path("Record"), backup.Path("Copy")));
    const QStringList copied = Listing(backup.Path("Copy"));
    const TempFolder playerHome;
    DrivenProgram player("backupview", {}, ClientEnvironment(playerHome), playerHome.Path("backupview.err"));
    ASSERT_TRUE(player.Do("click LanguageForm/ButtonOK"));
    ASSERT_TRUE(player.Do("click PlayBack/BtnVideoFolders"));
    ASSERT_TRUE(player.Do("click DiskTool/NewFolderBtn"));
    ASSERT_TRUE(player.Do("type fileNameEdit " + backup.Path("Copy")));
    ASSERT_TRUE(player.Do("key fileNameEdit Return"));
    ASSERT_TRUE(player.Do("click DiskTool/BitBtnSave"));
    ASSERT_TRUE(player.Do("click DiskTool/BitBtnClose"));
    ASSERT_TRUE(PlayTheLastMinute(player));
    EXPECT_TRUE(screen.ShowsPictures(player.Place("PlayBack/PlayShape"), "backup-player"));
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_EQ(Listing(backup.Path("Copy")), copied);
}

}  // namespace
}  // namespace kelvo::test
