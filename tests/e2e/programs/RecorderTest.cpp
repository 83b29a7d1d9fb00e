#include <csignal>
#include <iostream>
#include <thread>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "core/config/SettingsStore.h"
#include "core/optolink/Library.h"
#include "core/remote/commands/RecorderClient.h"
#include "core/storage/StorageSystem.h"
#include "tests/e2e/support/DrivenProgram.h"
#include "tests/e2e/support/OnvifCamera.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/e2e/support/Screen.h"
#include "tests/support/Paths.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/Sockets.h"
#include "tests/support/StoreChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using testing::HasSubstr;

// Sets `home` up to record `onvif` on both channels that the first pane may show and to serve clients on
// `port`; the recorder's environment, on `screen`.
QProcessEnvironment ServeOnvifCamera(RecorderHome& home, const OnvifCamera& onvif, int port, Screen& screen) {
    home.RecordAlways({"127.0.0.1", "127.0.0.1"});
    home.Serve(port);
    home.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 2); });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    return environment;
}

// The camera's options for a door held open and a motion on from its start.
QStringList DoorAndMotionOn() {
    return {"--active", "Device/Trigger/DigitalInput", "door", "--active", "VideoSource/MotionAlarm", "lens"};
}

// Sets `home` up with channel 1 on `onvif` and no hour of the week recording it, so that only a period, a
// schedule or the Record button records it.
void ServeRecordingByNoHour(RecorderHome& home, const OnvifCamera& onvif) {
    home.RecordAlways({"127.0.0.1"});
    home.EditCameras([&](CameraList& cameras) {
        onvif.Serve(cameras, 1);
        for (auto& hour : cameras[0].Scheduale.Modes)
            hour.fill(RecordMode::None);
    });
}

// One pane, its channel selected, with the administrator logged in.
bool ShowOnePaneLoggedIn(DrivenProgram& recorder) {
    return recorder.Do("click BitBtnSplit1") && recorder.Do("click BitBtnLogin") &&
           recorder.Do("type UserCheck/LogName admin") &&
           recorder.Do(QString("type UserCheck/PassWord ") + RecorderHome::kAdminPassword) &&
           recorder.Do("click UserCheck/BitBtnOk") && recorder.Do("click LiveShape/kelvo::CViewer");
}

// The backup player, just started, opens the recorder's store and chooses today.
bool ShowTodayInBackupPlayer(DrivenProgram& player, const RecorderHome& home) {
    return player.Do("click LanguageForm/ButtonOK") && player.Do("click PlayBack/BtnVideoFolders") &&
           player.Do("click DiskTool/NewFolderBtn") &&
           player.Do("type fileNameEdit " + home.folder.Path("Record")) &&
           player.Do("key fileNameEdit Return") && player.Do("click DiskTool/BitBtnSave") &&
           player.Do("click DiskTool/BitBtnClose") && player.Do("click PlayBack/Calendar 0/0/0");
}

// The real program, without a screen, in a folder of its own.
class RecorderTest : public testing::Test {
protected:
    // The states of channel 1's alarm records from `start` on, as the stopped recorder's store holds them.
    std::vector<RecordEvent> StoredAlarms(const FileTime& start) const {
        const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
        return store.GetRecordTimeList(0, start, SystemClock().Now(), FrameType::Alarm);
    }
    static std::vector<uint8_t> States(const std::vector<RecordEvent>& events) {
        std::vector<uint8_t> states;
        for (const RecordEvent& event : events)
            states.push_back(event.state);
        return states;
    }

    // Starts the recorder on channel 1 of `onvif`, recording always, with the sensor log on.
    [[nodiscard]] bool StartWithSensorLog(OnvifCamera& onvif) {
        if (!onvif.Ready())
            return false;
        home.RecordAlways({"127.0.0.1"});
        home.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 1); });
        home.EditSystem([](system_configure& system) { system.SensorLog = true; });
        home.Start(recorder);
        return true;
    }
    qsizetype SensorLines(const QByteArray& text) const { return home.folder.Read("Sensor.log").count(text); }

    RecorderHome home;
    StoppingProcess recorder;
};

TEST_F(RecorderTest, RecordsACameraReportsItsLossAndStopsOnASignal) {
    RtspCameras cameras;
    home.RecordAlways({cameras.Url()});
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(WaitFor(
        [&] { return !QDir(home.folder.Path("Record")).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot); }));
    cameras.Freeze();
    EXPECT_TRUE(home.Logs("Ch 01 - Video Loss"));

    EXPECT_EQ(RecorderHome::Stop(recorder), 0);
    EXPECT_TRUE(home.Logs("Kelvo Vault shutdown"));
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    EXPECT_FALSE(store.GetRecordPeriods(0, RecordKind::Video).empty());
    EXPECT_FALSE(home.folder.Has("LoadIconString.ini")) << "the recorder only reads its skin";
}

// A mail server that takes the connection and never says a word.
class SilentMailServer {
public:
    SilentMailServer() {
        server_.start("python3", {"-c",
                                  "import socket, sys\n"
                                  "s = socket.create_server(('127.0.0.1', 0))\n"
                                  "print(s.getsockname()[1], flush=True)\n"
                                  "c = s.accept()\n"
                                  "print('connected', flush=True)\n"
                                  "sys.stdin.read()\n"});
        if (server_.waitForReadyRead())
            port_ = server_.readLine().trimmed().toInt();
    }
    int Port() const { return port_; }
    bool Connected() {
        return WaitFor([this] { return server_.canReadLine() && server_.readLine().startsWith("connected"); },
                       60s);
    }

private:
    StoppingProcess server_;
    int port_ = 0;
};

// postrunner, killed with a mail in hand at a mail server that never answers: the system log names the
// mail, and the postrunner that the recorder starts next sends it once the server answers.
TEST_F(RecorderTest, AMailThatPostrunnerWasKilledWithIsNamedAndSentByTheNext) {
    std::optional<SilentMailServer> silent(std::in_place);
    const int port = silent->Port();
    home.RecordAlways({"sim:script=4:motion:1"});
    home.EditCameras([](CameraList& list) { list[0].Motion.Mail = true; });
    home.EditSystem([&](system_configure& system) {
        system.UseEmail = true;
        system.SMTPServerHost = "127.0.0.1";
        system.Port = port;
        system.ContactList = {{"v@x.org", "held@x.org", "Event", "Look", false, 60, true}};
    });
    home.Start(recorder);
    ASSERT_TRUE(silent->Connected());
    QProcess find;
    find.start("pgrep", {"-P", QString::number(recorder.processId()), "-x", "postrunner"});
    ASSERT_TRUE(find.waitForFinished());
    const int postrunner = find.readAllStandardOutput().trimmed().toInt();
    ASSERT_GT(postrunner, 0);
    ASSERT_EQ(kill(postrunner, SIGKILL), 0);
    silent.reset();
    StoppingProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PYTHONUNBUFFERED", "1");  // each message whole as it comes
    server.setProcessEnvironment(environment);
    server.start("/usr/bin/python3", {"-m", "aiosmtpd", "-n", "-l", "127.0.0.1:" + QString::number(port)});
    ASSERT_TRUE(server.waitForStarted());

    const QString named = "Mail not confirmed as sent by postrunner, to be sent again: held@x.org \"Event";
    EXPECT_TRUE(home.Logs(named));
    QByteArray received;
    EXPECT_TRUE(
        WaitFor([&] { return (received += server.readAllStandardOutput()).contains("held@x.org"); }, 60s));
    std::this_thread::sleep_for(3s);  // for a second copy, which must not come
    received += server.readAllStandardOutput();
    EXPECT_EQ(received.count("MESSAGE FOLLOWS"), 1) << received.toStdString();
    EXPECT_EQ(RecorderHome::Stop(recorder), 0);
    EXPECT_EQ(home.folder.Read("System.log").count(named.toUtf8()), 1);
}

// A camera raises motion, an alarm input and a detection. The recorder is killed, started, killed again
// within the minute, started and stopped; then, with the events raised again, killed once more, and its
// event indexes are deleted, for the next start to rebuild them. Every period ends within the run that
// began it, and every event record points at its frame.
TEST_F(RecorderTest, NoPeriodOfItsEventsSpansACrash) {
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());
    home.RecordAlways({"127.0.0.1"});
    home.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 1); });
    const QStringList events = {"VideoSource/MotionAlarm lens", "Device/Trigger/DigitalInput door",
                                "RuleEngine/TamperDetector/Tamper source"};
    struct Run {
        FileTime start;
        FileTime end;
    };
    std::vector<Run> runs;
    const auto run = [&](std::chrono::seconds length, bool raise, bool killed) {
        const auto connects = [&] { return home.folder.Read("System.log").count("Ch 01 - Connect\r"); };
        const qsizetype connected = connects();
        const qsizetype subscriptions = onvif.heard.count("subscribed");
        const FileTime start = SystemClock().Now();
        home.Start(recorder);
        // Once the pictures come, since a recording begins with a key frame.
        ASSERT_TRUE(WaitFor(
            [&] { return onvif.heard.count("subscribed") > subscriptions && connects() > connected; }));
        for (const QString& event : raise ? events : QStringList())
            onvif.Raise(event, true);
        QTest::qWait(int(std::chrono::milliseconds(length).count()));
        if (killed) {
            recorder.kill();
            ASSERT_TRUE(recorder.waitForFinished());
        } else {
            ASSERT_EQ(RecorderHome::Stop(recorder), 0);
        }
        runs.push_back({start, SystemClock().Now()});
        // Else the camera tells the next start that they are on.
        for (const QString& event : raise ? events : QStringList())
            onvif.Raise(event, false);
    };
    run(6s, true, true);
    run(3s, false, true);
    ASSERT_LT(runs.back().end - runs.front().start, 1min);
    run(4s, false, false);
    run(4s, true, true);
    for (QDirIterator index(home.folder.Path("Record"), {"EventIndex.idx"}, QDir::Files,
                            QDirIterator::Subdirectories);
         index.hasNext();)
        ASSERT_TRUE(QFile::remove(index.next()));
    run(3s, false, false);

    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    for (const FrameType type : {FrameType::Motion, FrameType::Alarm, FrameType::Detection}) {
        SCOPED_TRACE(int(type));
        std::vector<std::pair<FileTime, std::optional<FileTime>>> periods;
        for (const RecordEvent& event :
             store.GetRecordTimeList(0, runs.front().start, runs.back().end, type)) {
            if (event.state && (periods.empty() || periods.back().second))
                periods.push_back({event.time, std::nullopt});
            else if (!event.state && !periods.empty() && !periods.back().second)
                periods.back().second = event.time;
        }
        EXPECT_EQ(periods.size(), 2);
        for (const auto& [start, end] : periods) {
            const auto within =
                std::ranges::find_if(runs, [&](const Run& r) { return r.start <= start && start <= r.end; });
            ASSERT_NE(within, runs.end());
            ASSERT_TRUE(end) << "a period begun at "
                             << start.ToDateTime().toString("hh:mm:ss.zzz").toStdString() << ", in run "
                             << (within - runs.begin() + 1) << " of " << runs.size() << "\n"
                             << home.folder.Read("System.log").toStdString();
            EXPECT_GE(*end, start);
            EXPECT_LE(*end, within->end);
        }
    }
    EXPECT_EQ(StrayEventRecords(home.folder.Path("Record"), EditionChannels()), QStringList());
}

// The camera's input and motion are on before the recorder starts, and it says so at each new
// subscription, often before the first picture. Each is stored from the first picture on, ended by the
// stop, and no write is refused for the want of a stream description.
TEST_F(RecorderTest, AnInputAndAMotionOnBeforeTheStartAreStoredFromTheFirstPicture) {
    OnvifCamera onvif(
        {"--active", "Device/Trigger/DigitalInput", "door", "--active", "VideoSource/MotionAlarm", "lens"});
    ASSERT_TRUE(onvif.Ready());
    home.RecordAlways({"127.0.0.1"});
    home.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 1); });
    const FileTime start = SystemClock().Now();
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    QTest::qWait(5000);
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);
    const FileTime end = SystemClock().Now();

    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    const auto search = store.OpenSearch(0, start, end, Trim::No);
    ASSERT_TRUE(search);
    FramePtr first;
    while ((first = search->ReadNextFrame()) && !first->IsVideo()) {
    }
    ASSERT_TRUE(first);
    for (const FrameType type : {FrameType::Alarm, FrameType::Motion}) {
        SCOPED_TRACE(int(type));
        const std::vector<RecordEvent> events = store.GetRecordTimeList(0, start, end, type);
        ASSERT_EQ(events.size(), 2);
        // At the first picture when it came before it, else as it came.
        EXPECT_EQ(events[0].state, 1);
        EXPECT_GE(events[0].time, first->time);
        EXPECT_LT(events[0].time - first->time, 5s);
        EXPECT_EQ(events[1].state, 0);
    }
    EXPECT_EQ(home.folder.Read("System.log").count("No system frame"), 0);
    EXPECT_EQ(StrayEventRecords(home.folder.Path("Record"), EditionChannels()), QStringList());
}

// The door is open, and the motion on, before their channel records: a schedule that begins later begins
// them with its first recorded picture.
TEST_F(RecorderTest, EventsOnBeforeTheirChannelRecordsAreStoredFromItsFirstRecordedPicture) {
    OnvifCamera onvif(DoorAndMotionOn());
    ASSERT_TRUE(onvif.Ready());
    ServeRecordingByNoHour(home, onvif);
    const FileTime start = SystemClock().Now();
    const FileTime recording = start + 15s;
    home.EditSchedules([&](CertainSchedules& periods) {
        periods[0] = {{recording, start + 1h, RecordMode::Normal}};
    });
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(WaitFor([&] { return SystemClock().Now() > recording + 5s; }, 60s));
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);
    const FileTime end = SystemClock().Now();

    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    const auto search = store.OpenSearch(0, start, end, Trim::No);
    ASSERT_TRUE(search);
    FramePtr first;
    while ((first = search->ReadNextFrame()) && !first->IsVideo()) {
    }
    ASSERT_TRUE(first);
    EXPECT_GE(first->time, recording - 2s);
    for (const FrameType type : {FrameType::Alarm, FrameType::Motion}) {
        SCOPED_TRACE(int(type));
        const std::vector<RecordEvent> events = store.GetRecordTimeList(0, start, end, type);
        ASSERT_EQ(events.size(), 2);
        EXPECT_EQ(events[0].state, 1);
        EXPECT_GE(events[0].time, first->time);
        EXPECT_LT(events[0].time - first->time, 5s);
        EXPECT_EQ(events[1].state, 0);
    }
}

// The door is open, and the motion on, throughout a period that ends 20 s before the stop: read before
// any new start, the store ends both at the period's last recorded picture.
TEST_F(RecorderTest, EventsOnWhenTheirChannelStopsRecordingEndWithItsLastRecordedPicture) {
    OnvifCamera onvif(DoorAndMotionOn());
    ASSERT_TRUE(onvif.Ready());
    ServeRecordingByNoHour(home, onvif);
    const FileTime start = SystemClock().Now();
    const FileTime periodEnd = start + 20s;
    home.EditSchedules([&](CertainSchedules& periods) {
        periods[0] = {{start - 1min, periodEnd, RecordMode::Normal}};
    });
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(WaitFor([&] { return SystemClock().Now() > periodEnd + 20s; }, 90s));
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);
    const FileTime end = SystemClock().Now();

    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    const auto search = store.OpenSearch(0, start, end, Trim::No);
    ASSERT_TRUE(search);
    std::optional<FileTime> lastPicture;
    while (const FramePtr frame = search->ReadNextFrame()) {
        if (frame->IsVideo())
            lastPicture = frame->time;
    }
    ASSERT_TRUE(lastPicture);
    EXPECT_LT(*lastPicture, periodEnd + 2s);
    EXPECT_GT(*lastPicture, periodEnd - 2s);
    for (const FrameType type : {FrameType::Alarm, FrameType::Motion}) {
        SCOPED_TRACE(int(type));
        const std::vector<RecordEvent> events = store.GetRecordTimeList(0, start, end, type);
        ASSERT_EQ(States(events), std::vector<uint8_t>({1, 0}));
        EXPECT_LE(events[1].time, *lastPicture);
        EXPECT_LT(*lastPicture - events[1].time, 2s);
        std::cout << (type == FrameType::Alarm ? "alarm" : "motion") << " ended "
                  << events[1].time.ToDateTime().toString("HH:mm:ss.zzz").toStdString() << ", last picture "
                  << lastPicture->ToDateTime().toString("HH:mm:ss.zzz").toStdString() << "\n";
    }
}

// Two periods with a gap between them: the door is opened in the first, shut in the gap, and opened and
// shut again in the second. The store holds two alarms, the first ending with the first period's last
// picture and the second beginning with the second opening, none across the gap.
TEST_F(RecorderTest, AnAlarmShutBetweenTwoPeriodsIsTwoAlarmsNoneAcrossTheGap) {
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());
    home.RecordAlways({"127.0.0.1"});
    home.EditCameras([&](CameraList& cameras) {
        onvif.Serve(cameras, 1);
        for (auto& hour : cameras[0].Scheduale.Modes)
            hour.fill(RecordMode::None);
    });
    const FileTime start = SystemClock().Now();
    const FileTime firstEnd = start + 25s, secondStart = start + 45s;
    home.EditSchedules([&](CertainSchedules& periods) {
        periods[0] = {{start - 1min, firstEnd, RecordMode::Normal},
                      {secondStart, secondStart + 1h, RecordMode::Normal}};
    });
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    const auto at = [](FileTime time) { return WaitFor([&] { return SystemClock().Now() > time; }, 90s); };
    const QString door = "Device/Trigger/DigitalInput door";
    ASSERT_TRUE(at(start + 12s));
    onvif.Raise(door, true);
    ASSERT_TRUE(at(firstEnd + 8s));
    onvif.Raise(door, false);
    ASSERT_TRUE(at(secondStart + 5s));
    onvif.Raise(door, true);
    const FileTime secondOn = SystemClock().Now();
    ASSERT_TRUE(at(secondStart + 10s));
    onvif.Raise(door, false);
    ASSERT_TRUE(at(secondStart + 13s));
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);
    const FileTime end = SystemClock().Now();

    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    std::optional<FileTime> lastOfFirst;
    if (const auto search = store.OpenSearch(0, start, end, Trim::No)) {
        while (const FramePtr frame = search->ReadNextFrame()) {
            if (frame->IsVideo() && frame->time < firstEnd + 10s)
                lastOfFirst = frame->time;
        }
    }
    ASSERT_TRUE(lastOfFirst);
    EXPECT_LT(*lastOfFirst, firstEnd + 2s);
    const std::vector<RecordEvent> events = store.GetRecordTimeList(0, start, end, FrameType::Alarm);
    ASSERT_EQ(States(events), std::vector<uint8_t>({1, 0, 1, 0}));
    EXPECT_LE(events[1].time, *lastOfFirst);
    EXPECT_LT(*lastOfFirst - events[1].time, 2s);
    EXPECT_GE(events[2].time, secondOn - 1s);
    EXPECT_LT(events[2].time, secondOn + 2s);
    for (const RecordEvent& event : events)
        std::cout << int(event.state) << " " << event.time.ToDateTime().toString("HH:mm:ss.zzz").toStdString()
                  << "\n";
    std::cout << "last picture of the first period "
              << lastOfFirst->ToDateTime().toString("HH:mm:ss.zzz").toStdString() << "\n";
}

// The door is held open while the camera's event pulls fail, and while the gate opens and closes: one
// alarm period, and the log one start and one end of each input. A camera that hangs ends it; the door,
// still open at its return, begins one more.
TEST_F(RecorderTest, AnInputHeldOnIsOnePeriodThroughLostPullsAndAnotherInputsCloseUntilTheCameraHangs) {
    OnvifCamera onvif({"--active", "Device/Trigger/DigitalInput", "door"});
    const FileTime start = SystemClock().Now();
    ASSERT_TRUE(StartWithSensorLog(onvif));
    const auto lines = [&](const QByteArray& text) { return SensorLines(text); };
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 1; }));
    const qsizetype subscriptions = onvif.heard.count("subscribed");
    onvif.Fail("PullMessages", 3);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.count("subscribed") >= subscriptions + 3; }));
    onvif.Raise("Device/Trigger/DigitalInput gate", true);
    QTest::qWait(1000);
    onvif.Raise("Device/Trigger/DigitalInput gate", false);
    QTest::qWait(2000);
    const FileTime doorStillOpen = SystemClock().Now();
    EXPECT_EQ(lines("Ch 01 - Alarm Start"), 2);
    EXPECT_EQ(lines("Ch 01 - Alarm Stop"), 1);

    onvif.Hold();
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 2; }, 60s));
    const FileTime lost = SystemClock().Now();
    onvif.Resume();
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 3; }, 60s));
    QTest::qWait(1000);
    onvif.Raise("Device/Trigger/DigitalInput door", false);
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 3; }));
    QTest::qWait(1000);
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);

    EXPECT_EQ(lines("Ch 01 - Alarm Start"), 3);
    const std::vector<RecordEvent> events = StoredAlarms(start);
    ASSERT_EQ(States(events), std::vector<uint8_t>({1, 0, 1, 0}));
    EXPECT_GT(events[1].time, doorStillOpen);
    EXPECT_LE(events[1].time, lost);
    EXPECT_GT(events[2].time, lost);
}

// The camera's event pulls fail for half a minute while its picture goes on: the system log says once that
// its events stopped coming, and once that they come again; the door, open throughout, is one period.
TEST_F(RecorderTest, EventsThatStopComingAreLoggedOnceAndOnceMoreWhenTheyComeAgain) {
    OnvifCamera onvif({"--active", "Device/Trigger/DigitalInput", "door"});
    ASSERT_TRUE(StartWithSensorLog(onvif));
    ASSERT_TRUE(WaitFor([&] { return SensorLines("Ch 01 - Alarm Start") == 1; }));
    const auto lines = [&](const QByteArray& text) { return home.folder.Read("System.log").count(text); };
    onvif.Fail("PullMessages", 10);
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - The camera's events stopped coming\r") == 1; }, 60s));
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - The camera's events come again\r") == 1; }, 90s));
    QTest::qWait(5000);
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);
    EXPECT_EQ(lines("Ch 01 - The camera's events stopped coming"), 1);
    EXPECT_EQ(lines("Ch 01 - The camera's events come again"), 1);
    EXPECT_EQ(SensorLines("Ch 01 - Alarm Start"), 1);
}

// The door is held open, and each start of its alarm mails at once: pulls that fail mail nothing more,
// and a camera without power for 8 s ends the period at its last picture and begins one more, with its mail,
// at its return.
TEST_F(RecorderTest, AnInputHeldOnMailsOnceThroughLostPullsAndOnceMoreWhenTheCameraIsBackFromALossOfPower) {
    const SmtpServer server;
    OnvifCamera onvif({"--active", "Device/Trigger/DigitalInput", "door", "--active",
                       "VideoSource/GlobalSceneChange/ImagingService", "lens"});
    ASSERT_TRUE(onvif.Ready());
    home.RecordAlways({"127.0.0.1"});
    home.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 1); });
    home.EditDetections([](CameraList& cameras) {
        cameras[0].AlarmActions[0] = {{ActionType::SendMail, ""}};
    });
    home.EditSystem([&](system_configure& system) {
        system.SensorLog = true;
        system.UseEmail = true;
        system.SMTPServerHost = "127.0.0.1";
        system.Port = server.Port();
        system.ContactList = {{"v@x.org", "guard@x.org", "Door", "Look", false, 0, true}};
    });
    const FileTime start = SystemClock().Now();
    home.Start(recorder);
    const auto lines = [&](const QByteArray& text) { return home.folder.Read("Sensor.log").count(text); };
    const auto mails = [&] { return server.Mails().size(); };
    // The mail job composes every 3 s and hands over every 10 s: a mail that is due has come by then.
    constexpr auto kMailDue = 20s;
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 1; }));
    ASSERT_TRUE(WaitFor([&] { return mails() == 1; }, 90s));

    const qsizetype subscriptions = onvif.heard.count("subscribed");
    onvif.Fail("PullMessages", 3);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.count("subscribed") >= subscriptions + 3; }));
    QTest::qWait(int(std::chrono::milliseconds(kMailDue).count()));
    EXPECT_EQ(mails(), 1);
    EXPECT_EQ(lines("Ch 01 - Alarm Start"), 1);
    EXPECT_EQ(lines("Ch 01 - Alarm Stop"), 0);
    EXPECT_EQ(lines("Ch 01 - Detect : Tampering Start"), 1);
    EXPECT_EQ(lines("Ch 01 - Detect : Tampering Stop"), 0);

    const FileTime powerOff = SystemClock().Now();
    onvif.PowerOff();
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 1; }, 8s));
    const FileTime lossTold = SystemClock().Now();
    QTest::qWait(
        int(std::chrono::duration_cast<std::chrono::milliseconds>(powerOff + 8s - lossTold).count()));
    const FileTime powerOn = SystemClock().Now();
    ASSERT_TRUE(onvif.PowerOn());
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 2; }, 60s));
    ASSERT_TRUE(WaitFor([&] { return mails() == 2; }, 60s));
    QTest::qWait(int(std::chrono::milliseconds(kMailDue).count()));
    EXPECT_EQ(mails(), 2);
    onvif.Raise("Device/Trigger/DigitalInput door", false);
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 2; }));
    QTest::qWait(1000);
    // The tampering is told ended once at most at the loss, and begins once more at the return.
    EXPECT_EQ(lines("Ch 01 - Detect : Tampering Start"), 2);
    EXPECT_LE(lines("Ch 01 - Detect : Tampering Stop"), 1);
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);

    EXPECT_EQ(lines("Ch 01 - Alarm Start"), 2);
    EXPECT_EQ(mails(), 2);
    const std::vector<RecordEvent> events = StoredAlarms(start);
    ASSERT_EQ(States(events), std::vector<uint8_t>({1, 0, 1, 0}));
    // At the last picture before the power went.
    EXPECT_GE(events[1].time, powerOff - 1s);
    EXPECT_LE(events[1].time, powerOff + 1s);
    EXPECT_GT(events[2].time, powerOn);
    for (int i = 0; i < 4; ++i)
        std::cout << "alarm " << int(events[i].state) << " at "
                  << events[i].time.ToDateTime().toString("HH:mm:ss.zzz").toStdString() << "\n";
    std::cout << "power off at " << powerOff.ToDateTime().toString("HH:mm:ss.zzz").toStdString()
              << ", the loss told at " << lossTold.ToDateTime().toString("HH:mm:ss.zzz").toStdString()
              << ", power on at " << powerOn.ToDateTime().toString("HH:mm:ss.zzz").toStdString() << "\n";
}

// The door is held open while only the camera's picture is lost, its events going on: the period ends with
// the picture, with its Stop line, and one more begins when the picture is back, as the camera still holds
// the door open.
TEST_F(RecorderTest, AnInputHeldOnWhileOnlyThePictureIsLostBeginsAgainWithThePicture) {
    OnvifCamera onvif({"--active", "Device/Trigger/DigitalInput", "door"});
    const FileTime start = SystemClock().Now();
    ASSERT_TRUE(StartWithSensorLog(onvif));
    const auto lines = [&](const QByteArray& text) { return SensorLines(text); };
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 1; }));
    QTest::qWait(2000);

    const qsizetype subscriptions = onvif.heard.count("subscribed");
    const FileTime cut = SystemClock().Now();
    const qsizetype linkLines = home.folder.Read("System.log").count("Ch 01 - ");
    onvif.CutVideo();
    // The link's loss, which ends the events, is told in the system log.
    ASSERT_TRUE(WaitFor([&] { return home.folder.Read("System.log").count("Ch 01 - ") > linkLines; }, 60s));
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 1; }));
    QTest::qWait(2000);
    const FileTime restored = SystemClock().Now();
    onvif.RestoreVideo();
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 2; }, 60s));
    QTest::qWait(3000);
    EXPECT_EQ(lines("Ch 01 - Alarm Start"), 2);
    onvif.Raise("Device/Trigger/DigitalInput door", false);
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 2; }));
    QTest::qWait(1000);
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);
    EXPECT_EQ(onvif.heard.count("subscribed"), subscriptions) << "the events went on meanwhile";

    const std::vector<RecordEvent> events = StoredAlarms(start);
    ASSERT_EQ(States(events), std::vector<uint8_t>({1, 0, 1, 0}));
    // At the last picture before the cut.
    EXPECT_GE(events[1].time, cut - 1s);
    EXPECT_LE(events[1].time, cut + 1s);
    EXPECT_GT(events[2].time, restored);
}

// The door is held open while the camera's picture freezes for 30 s: the period ends at the last picture,
// not where the loss is noticed, with its Stop line, and one more begins with the picture's return.
TEST_F(RecorderTest, AnInputHeldOnWhileThePictureFreezesEndsAtItsLastPicture) {
    OnvifCamera onvif({"--active", "Device/Trigger/DigitalInput", "door"});
    const FileTime start = SystemClock().Now();
    ASSERT_TRUE(StartWithSensorLog(onvif));
    const auto lines = [&](const QByteArray& text) { return SensorLines(text); };
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 1; }));
    QTest::qWait(2000);
    const FileTime frozen = SystemClock().Now();
    onvif.FreezeVideo();
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 1; }, 60s));
    ASSERT_TRUE(WaitFor([&] { return SystemClock().Now() > frozen + 30s; }, 60s));
    onvif.ThawVideo();
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Start") == 2; }, 60s));
    QTest::qWait(2000);
    onvif.Raise("Device/Trigger/DigitalInput door", false);
    ASSERT_TRUE(WaitFor([&] { return lines("Ch 01 - Alarm Stop") == 2; }));
    QTest::qWait(1000);
    ASSERT_EQ(RecorderHome::Stop(recorder), 0);

    const std::vector<RecordEvent> events = StoredAlarms(start);
    ASSERT_EQ(States(events), std::vector<uint8_t>({1, 0, 1, 0}));
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    const auto search = store.OpenSearch(0, start, events[2].time, Trim::No);
    ASSERT_TRUE(search);
    // The last picture before the freeze: the next is half a minute later.
    std::optional<FileTime> lastPicture;
    while (const FramePtr frame = search->ReadNextFrame()) {
        if (frame->IsVideo() && lastPicture && frame->time - *lastPicture > 10s)
            break;
        if (frame->IsVideo())
            lastPicture = frame->time;
    }
    ASSERT_TRUE(lastPicture);
    EXPECT_LE(*lastPicture, frozen + 1s);
    EXPECT_LE(events[1].time, *lastPicture);
    EXPECT_LT(*lastPicture - events[1].time, 1s);
    EXPECT_GT(events[2].time, frozen + 30s);
    const auto clock = [](FileTime time) { return time.ToDateTime().toString("HH:mm:ss.zzz").toStdString(); };
    std::cout << "frozen at " << clock(frozen) << ", last picture " << clock(*lastPicture) << ", alarm ended "
              << clock(events[1].time) << ", begun again " << clock(events[2].time) << "\n";
}

// The camera's input is on before the recorder starts: the playback window's Event List has its alarm
// row for today, as it has for one that came later.
TEST(RecorderOnADesktopTest, AnInputOnBeforeTheStartIsInTheEventList) {
    OnvifCamera onvif({"--active", "Device/Trigger/DigitalInput", "door"});
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    home.RecordAlways({"127.0.0.1"});
    home.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 1); });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    // Past the first flush of the event index.
    QTest::qWait(8000);
    ASSERT_TRUE(recorder.Do("click BitBtnPlay"));
    ASSERT_TRUE(recorder.Do("type UserCheck/LogName admin"));
    ASSERT_TRUE(recorder.Do(QString("type UserCheck/PassWord ") + RecorderHome::kAdminPassword));
    ASSERT_TRUE(recorder.Do("click UserCheck/BitBtnOk"));
    ASSERT_TRUE(recorder.Do("click CheckEventList"));
    ASSERT_TRUE(recorder.Do("key EventListPage Ctrl+Tab"));
    EXPECT_TRUE(WaitFor([&] { return recorder.Ask("rows AlarmEventListBox").value_or("0").toInt() >= 1; }));
    if (const std::optional<QRect> list = recorder.Place("EventListBoxForm"))
        KeepPicture(screen.Grab(*list), "recorder-event-list-early-alarm");
    KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), "recorder-playback-early-alarm");
    EXPECT_EQ(recorder.Stop(), 0);
    EXPECT_EQ(home.folder.Read("System.log").count("No system frame"), 0);
}

TEST_F(RecorderTest, ASecondStartLeavesTheFirstAlone) {
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Kelvo Vault startup"));
    QProcess second;
    second.setProcessEnvironment(home.Environment());
    second.start(recorder.program(), {});
    EXPECT_TRUE(second.waitForFinished());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_THAT(second.readAllStandardError().toStdString(), HasSubstr("The program had executed already!!"));
    EXPECT_EQ(home.folder.Read("System.log").count("startup"), 1);

    EXPECT_EQ(RecorderHome::Stop(recorder), 0);
}

TEST_F(RecorderTest, AClosedTerminalIsACleanStop) {
    home.Start(recorder);
    ASSERT_TRUE(home.Logs("Kelvo Vault startup"));
    kill(pid_t(recorder.processId()), SIGHUP);
    EXPECT_TRUE(recorder.waitForFinished());
    EXPECT_EQ(recorder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.exitCode(), 0);
}

TEST_F(RecorderTest, AFailedStartSaysWhy) {
    QProcessEnvironment environment = home.Environment();
    environment.remove("KELVO_ADMIN_PASSWORD");
    recorder.setProcessEnvironment(environment);
    recorder.start(ProgramPath("recorder"), {});
    EXPECT_TRUE(recorder.waitForFinished());
    EXPECT_EQ(recorder.exitCode(), 1);
    EXPECT_THAT(recorder.readAllStandardError().toStdString(), HasSubstr("Load database failed - "));
}

bool LooksLikeABox(const QImage& picture) {
    qsizetype light = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            light += QColor(picture.pixel(x, y)).lightness() > 200;
    }
    return light > picture.width() * picture.height() / 2;
}

// A window manager keeps a window that fills the screen above all others while it has the focus, and the
// live window comes to the front after the start has found what it warns of.
TEST(RecorderOnADesktopTest, AWarningOfTheStartOpensAboveTheLiveWindow) {
    Screen screen;
    screen.StartWindowManager();
    RecorderHome home;
    const RawListener taken;
    home.EditSystem([&](system_configure& system) {
        system.WebServer = system.HTTPServer = true;
        system.ServerPort = FreePort();
        system.HTTPServerPort = taken.Port();
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(recorder.Place("BitBtnSetup"));
    const std::optional<QRect> box = recorder.Place("QMessageBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(recorder.Ask("text QMessageBox"),
              QString("Port %1 has been used already, please set another port.").arg(taken.Port()));
    // The window manager may still move the box after it first shows: judge it where it stands.
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<QRect> place = recorder.Place("QMessageBox");
        return place && LooksLikeABox(screen.Grab(*place));
    }));
    KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), "recorder-start-warning");
    EXPECT_EQ(recorder.Stop(), 0);
}

// The windows are drawn for 1024 x 768 at least: on a smaller screen the start ends after its box, and
// fails as a start that did not come about.
TEST(RecorderOnADesktopTest, AScreenBelowTheBaseSizeEndsTheStartAfterItsBox) {
    const Screen screen({800, 600});
    RecorderHome home;
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(recorder.Place("QMessageBox"));
    EXPECT_EQ(recorder.Ask("text QMessageBox"),
              "The minimum resolution is 1024*768. Please adjust and retry.");
    KeepPicture(screen.Grab({0, 0, 800, 600}), "recorder-small-screen");
    EXPECT_THAT(recorder.Ask("names").value_or("").toStdString(), testing::Not(HasSubstr("BitBtn")));
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_TRUE(recorder.Process().waitForFinished());
    EXPECT_EQ(recorder.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.Process().exitCode(), 1);
    EXPECT_FALSE(home.folder.Read("System.log").contains("startup"));
}

// The recorder's live window starts in 2 x 2; 1 x 1 chosen, minimised to the tray and brought back, it still
// shows 1 x 1, and a motion pop-up of the third channel ends there again.
TEST(RecorderOnADesktopTest, ARestoreFromTheTrayKeepsTheLayout) {
    const RtspCameras cameras{{.cameras = 2}};
    Screen screen;
    RecorderHome home;
    home.RecordAlways(
        {cameras.Url(0), cameras.Url(1), "sim:size=320x240&script=4:motion:1,5:motion:0&repeat=12"});
    home.EditCameras([](CameraList& cameras) {
        cameras[2].Motion.Popup = true;
        cameras[2].Motion.PopupTimer = 3;
    });
    home.EditSystem([](system_configure& system) {
        system.InitSplit = 1;
        system.MinLive = false;
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    StoppingProcess tray;
    tray.setProcessEnvironment(environment);
    tray.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "request"});
    ASSERT_TRUE(tray.waitForStarted());
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    const auto names = [&] { return recorder.Ask("names").value_or(QString()); };
    const std::optional<QRect> panes = recorder.Place("LiveShape");
    ASSERT_TRUE(panes);
    // A quarter of the area holds all the test bars in 2 x 2, and only some of them in 1 x 1.
    const auto showsBars = [&](QRect area) { return ShowsTestPicture(screen.Grab(area)); };
    const QRect first(panes->topLeft(), panes->size() / 2);
    const auto showsFirstAlone = [&] { return showsBars(*panes) && !showsBars(first); };
    ASSERT_TRUE(WaitFor([&] { return showsBars(first); }, 20s)) << "2 x 2";
    ASSERT_TRUE(recorder.Do("click BitBtnSplit1"));
    ASSERT_TRUE(WaitFor(showsFirstAlone, 10s));
    ASSERT_TRUE(WaitFor([&] { return names().contains("QSystemTrayIconSys:"); }));
    ASSERT_TRUE(recorder.Do("click BitBtnMin"));
    ASSERT_TRUE(WaitFor([&] { return !names().contains("LiveForm:"); }));
    ASSERT_TRUE(recorder.Do("double QSystemTrayIconSys"));
    ASSERT_TRUE(WaitFor([&] { return names().contains("LiveForm:"); }));
    EXPECT_TRUE(WaitFor(showsFirstAlone, 10s));
    KeepPicture(screen.Grab(*panes), "recorder-one-after-tray");
    EXPECT_TRUE(WaitFor([&] { return !showsBars(*panes); }, 30s)) << "the pop-up";
    KeepPicture(screen.Grab(*panes), "recorder-popped-up");
    EXPECT_TRUE(WaitFor(showsFirstAlone, 10s));
    EXPECT_EQ(recorder.Stop(), 0);
}

// The door is open, and the motion on, on a channel that records only while the Record button is down.
// Switched off, the button ends both at the last recorded picture; the door shut and opened again while
// nothing is recorded leaves nothing, and both begin again with the next recording: no alarm spans the gap.
TEST(RecorderOnADesktopTest, EventsOnEndWhereTheRecordButtonStopsTheRecordingAndBeginAgainWithIt) {
    OnvifCamera onvif(DoorAndMotionOn());
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    ServeRecordingByNoHour(home, onvif);
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    const FileTime start = SystemClock().Now();
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    QTest::qWait(2000);
    ASSERT_TRUE(recorder.Do("click BitBtnRec"));
    QTest::qWait(8000);
    ASSERT_TRUE(recorder.Do("click BitBtnRec"));
    QTest::qWait(3000);
    onvif.Raise("Device/Trigger/DigitalInput door", false);
    QTest::qWait(3000);
    onvif.Raise("Device/Trigger/DigitalInput door", true);
    QTest::qWait(3000);
    ASSERT_TRUE(recorder.Do("click BitBtnRec"));
    QTest::qWait(6000);
    ASSERT_TRUE(recorder.Do("click BitBtnRec"));
    QTest::qWait(5000);
    EXPECT_EQ(recorder.Stop(), 0);
    const FileTime end = SystemClock().Now();

    // The recorded pictures, in their two runs.
    const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
    const auto search = store.OpenSearch(0, start, end, Trim::No);
    ASSERT_TRUE(search);
    std::vector<std::pair<FileTime, FileTime>> runs;
    while (const FramePtr frame = search->ReadNextFrame()) {
        if (!frame->IsVideo())
            continue;
        if (runs.empty() || frame->time - runs.back().second > 2s)
            runs.emplace_back(frame->time, frame->time);
        runs.back().second = frame->time;
    }
    ASSERT_EQ(runs.size(), 2);
    for (const FrameType type : {FrameType::Alarm, FrameType::Motion}) {
        SCOPED_TRACE(int(type));
        const std::vector<RecordEvent> events = store.GetRecordTimeList(0, start, end, type);
        std::vector<int> states;
        for (const RecordEvent& event : events)
            states.push_back(event.state);
        ASSERT_EQ(states, std::vector<int>({1, 0, 1, 0}));
        for (const int run : {0, 1}) {
            EXPECT_GE(events[2 * run].time, runs[run].first);
            EXPECT_LT(events[2 * run].time - runs[run].first, 1s);
            EXPECT_LE(events[2 * run + 1].time, runs[run].second);
            EXPECT_LT(runs[run].second - events[2 * run + 1].time, 2s);
        }
    }

    // The backup player's Event List has a row for each period of each.
    const TempFolder playerHome;
    QProcessEnvironment playerEnvironment = QProcessEnvironment::systemEnvironment();
    playerEnvironment.insert("KELVO_HOME", playerHome.Path());
    screen.Use(playerEnvironment);
    DrivenProgram player("backupview", {}, playerEnvironment, playerHome.Path("backupview.err"));
    ASSERT_TRUE(ShowTodayInBackupPlayer(player, home));
    ASSERT_TRUE(player.Do("click PlayBack/CheckEventList"));
    EXPECT_TRUE(WaitFor([&] { return player.Ask("rows MotionEventListBox") == "2"; }));
    if (const std::optional<QRect> list = player.Place("EventListBoxForm"))
        KeepPicture(screen.Grab(*list), "backup-player-motions-either-side-of-a-pause");
    ASSERT_TRUE(player.Do("key EventListPage Ctrl+Tab"));
    EXPECT_TRUE(WaitFor([&] { return player.Ask("rows AlarmEventListBox") == "2"; }));
    if (const std::optional<QRect> list = player.Place("EventListBoxForm"))
        KeepPicture(screen.Grab(*list), "backup-player-alarms-either-side-of-a-pause");
    EXPECT_EQ(player.Stop(), 0);
}

// An ONVIF camera with relays A and B that latch and C that pulses, as for a door strike. The live window
// tells the first relay's mode; its buttons switch the relays and leave every relay's mode and time.
TEST(RecorderOnADesktopTest, ItsOutputButtonsPulseAPulseRelayAndKeepEachRelaysModeAndTime) {
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());

    Screen screen;
    RecorderHome home;
    home.RecordAlways({"127.0.0.1", "127.0.0.1"});
    // On both channels that the first pane may show.
    home.EditCameras([&](CameraList& cameras) { onvif.Serve(cameras, 2); });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r") && home.Logs("Ch 02 - Connect\r"));
    ASSERT_TRUE(ShowOnePaneLoggedIn(recorder));
    ASSERT_TRUE(WaitFor([&] { return recorder.Ask("text LabelOutput3") == "OFF"; }));

    const auto pulses = [&] { return onvif.heard.count("relay relayC active"); };
    for (int click = 1; click <= 2; ++click) {
        ASSERT_TRUE(recorder.Do("click BitBtnOutput3"));
        EXPECT_TRUE(WaitFor([&] { return pulses() == click; })) << onvif.heard.join('|').toStdString();
    }
    ASSERT_TRUE(recorder.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.contains("relay relayA active"); }));
    if (const std::optional<QRect> place = recorder.Place("LiveForm"))
        KeepPicture(screen.Grab(*place), "recorder-outputs");

    // A click whose read of the relays fails writes nothing, where it would set every relay from a guess,
    // and says so.
    const qsizetype written = onvif.heard.filter(QRegularExpression("^relay")).size();
    onvif.FailOnce("GetRelayOutputs");
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("will fail GetRelayOutputs"); }));
    ASSERT_TRUE(recorder.Do("click BitBtnOutput2"));
    // The box comes once the read has failed.
    ASSERT_TRUE(WaitFor([&] { return recorder.Ask("text QMessageBox").has_value(); }))
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(recorder.Ask("text QMessageBox"),
              "The states of the outputs cannot be read from the camera, so output 2 has not been switched.");
    if (const std::optional<QRect> place = recorder.Place("QMessageBox"))
        KeepPicture(screen.Grab(*place), "recorder-output-read-failed");
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.contains("failed GetRelayOutputs"); }));
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_EQ(recorder.Ask("text LabelOutput2"), "OFF");
    EXPECT_EQ(onvif.heard.filter(QRegularExpression("^relay")).size(), written)
        << onvif.heard.join('|').toStdString();

    // A switch that the camera refuses, the write and its second try, says why, once in the box and once
    // in the system log.
    onvif.Fail("SetRelayOutputState", 2);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("will fail SetRelayOutputState 2"); }));
    ASSERT_TRUE(recorder.Do("click BitBtnOutput2"));
    ASSERT_TRUE(WaitFor([&] { return recorder.Ask("text QMessageBox").has_value(); }));
    EXPECT_EQ(recorder.Ask("text QMessageBox"),
              "The camera refused the switch of output 2: ONVIF fault ter:NotReady. The relay is as it was.");
    if (const std::optional<QRect> place = recorder.Place("LiveForm"))
        KeepPicture(screen.Grab(*place), "recorder-output-refused");
    EXPECT_EQ(home.folder.Read("System.log")
                  .count("The camera refused the switch of output 2: ONVIF fault "
                         "ter:NotReady\r"),
              1);
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_EQ(recorder.Ask("text LabelOutput2"), "OFF");

    // After the camera has started again, a click switches the relay clicked and no other.
    ASSERT_TRUE(onvif.Restart());
    EXPECT_EQ(pulses(), 2) << onvif.heard.join('|').toStdString();
    const qsizetype switchedA = onvif.heard.filter("relay relayA").size();
    ASSERT_TRUE(recorder.Do("click BitBtnOutput3"));
    EXPECT_TRUE(WaitFor([&] { return pulses() == 3; })) << onvif.heard.join('|').toStdString();
    ASSERT_TRUE(recorder.Do("click BitBtnOutput2"));
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.contains("relay relayB active"); }));
    EXPECT_EQ(onvif.heard.filter("relay relayA").size(), switchedA) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(onvif.heard.filter("relay-settings"), QStringList()) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(pulses(), 3);
    EXPECT_EQ(recorder.Stop(), 0);
}

// Logs in as the administrator and opens a set-up window from the bar.
bool OpenSetUp(DrivenProgram& recorder, const QString& button, const QString& window) {
    return recorder.Do("click BitBtnLogin") && recorder.Do("type UserCheck/LogName admin") &&
           recorder.Do(QString("type UserCheck/PassWord ") + RecorderHome::kAdminPassword) &&
           recorder.Do("click UserCheck/BitBtnOk") && recorder.Do("click BitBtnSetup") &&
           recorder.Do("click " + button) && recorder.Place(window).has_value();
}

// The door is open, and the motion on, before their channel records, and the operator saves a schedule in
// the camera window that records from this hour on: after a clean stop the store holds both from the first
// recorded picture on, the Event Lists of the recorder and the backup player list them, and the bars of
// those and of the remote client mark them.
TEST(RecorderOnADesktopTest, EventsOnWhenASavedScheduleBeginsToRecordAreListedFromTheFirstRecordedPicture) {
    OnvifCamera onvif(
        {"--active", "Device/Trigger/DigitalInput", "door", "--active", "VideoSource/MotionAlarm", "lens"});
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    const int port = FreePort();
    home.RecordAlways({"127.0.0.1"});
    home.Serve(port);
    home.EditCameras([&](CameraList& cameras) {
        onvif.Serve(cameras, 1);
        for (auto& hour : cameras[0].Scheduale.Modes)
            hour.fill(RecordMode::None);
    });
    home.EditSystem([](system_configure& system) { system.SensorLog = true; });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    const FileTime start = SystemClock().Now();
    FileTime saved;
    {
        DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
        ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
        ASSERT_TRUE(WaitFor([&] { return home.folder.Read("Sensor.log").contains("Ch 01 - Alarm Start"); }));
        QTest::qWait(3000);
        ASSERT_TRUE(OpenSetUp(recorder, "BitBtnCamera", "CameraSet"));
        const auto shows = [&] { return recorder.Ask("names").value_or("").contains("CertainBitBtnAdd:"); };
        for (int tab = 0; tab < 8 && !shows(); ++tab)
            recorder.Do("key CameraSetupPage Ctrl+Tab");
        ASSERT_TRUE(shows());
        ASSERT_TRUE(recorder.Do("click BitBtnNormal"));
        // The period ends in the day's last hour, where it begins in the day's last hour too: its end then
        // goes a year on, the date's first field.
        if (SystemClock().Now().TimeOfDay().hour() == 23) {
            ASSERT_TRUE(recorder.Do("key CEndDateTimePicker Up"));
        }
        ASSERT_TRUE(recorder.Do("click CertainBitBtnAdd"));
        ASSERT_TRUE(WaitFor([&] { return recorder.Ask("rows CertainStringGrid") == "1"; }));
        if (const std::optional<QRect> place = recorder.Place("CameraSet"))
            KeepPicture(screen.Grab(*place), "recorder-schedule-saved-while-the-door-is-open");
        ASSERT_TRUE(recorder.Do("click SelSetupForm/BitBtnSave"));
        ASSERT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully");
        saved = SystemClock().Now();
        ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
        // Into the next minute, so that the bar shows the alarm's first minute beside the one chosen.
        const FileTime nextMinute = saved.Floor(1min) + 1min;
        ASSERT_TRUE(WaitFor([&] { return SystemClock().Now() > nextMinute + 5s; }, 70s));
        ASSERT_EQ(recorder.Stop(), 0);
    }
    const FileTime end = SystemClock().Now();
    {
        const StorageSystem store({.channelCount = EditionChannels(), .readOnly = true}, home.folder.Path());
        const auto search = store.OpenSearch(0, start, end, Trim::No);
        ASSERT_TRUE(search);
        FramePtr first;
        while ((first = search->ReadNextFrame()) && !first->IsVideo()) {
        }
        ASSERT_TRUE(first);
        EXPECT_GE(first->time, saved - 5s) << "the channel recorded before the save";
        for (const FrameType type : {FrameType::Alarm, FrameType::Motion}) {
            SCOPED_TRACE(int(type));
            const std::vector<RecordEvent> events = store.GetRecordTimeList(0, start, end, type);
            ASSERT_EQ(events.size(), 2);
            EXPECT_EQ(events[0].state, 1);
            EXPECT_GE(events[0].time, first->time);
            EXPECT_LT(events[0].time - first->time, 5s);
            EXPECT_EQ(events[1].state, 0);
            std::cout << "saved at " << saved.ToDateTime().toString("HH:mm:ss.zzz").toStdString()
                      << ", first picture at "
                      << first->time.ToDateTime().toString("HH:mm:ss.zzz").toStdString() << ", "
                      << (type == FrameType::Alarm ? "alarm" : "motion") << " from "
                      << events[0].time.ToDateTime().toString("HH:mm:ss.zzz").toStdString() << " to "
                      << events[1].time.ToDateTime().toString("HH:mm:ss.zzz").toStdString() << "\n";
        }
    }
    const auto listsTheAlarm = [&](DrivenProgram& program, const QString& shot) {
        EXPECT_TRUE(program.Do("click PlayBack/CheckEventList"));
        const bool motionListed =
            WaitFor([&] { return program.Ask("rows MotionEventListBox").value_or("0").toInt() >= 1; });
        if (const std::optional<QRect> list = program.Place("EventListBoxForm"))
            KeepPicture(screen.Grab(*list), shot + "-motion-list");
        EXPECT_TRUE(program.Do("key EventListPage Ctrl+Tab"));
        const bool listed =
            WaitFor([&] { return program.Ask("rows AlarmEventListBox").value_or("0").toInt() >= 1; });
        if (const std::optional<QRect> list = program.Place("EventListBoxForm"))
            KeepPicture(screen.Grab(*list), shot + "-event-list");
        KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), shot);
        return motionListed && listed;
    };
    {
        DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder-2.err"));
        ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
        ASSERT_TRUE(recorder.Do("click BitBtnPlay"));
        ASSERT_TRUE(recorder.Do("type UserCheck/LogName admin"));
        ASSERT_TRUE(recorder.Do(QString("type UserCheck/PassWord ") + RecorderHome::kAdminPassword));
        ASSERT_TRUE(recorder.Do("click UserCheck/BitBtnOk"));
        ASSERT_TRUE(recorder.Do("click PlayBack/Calendar 0/0/0"));
        EXPECT_TRUE(listsTheAlarm(recorder, "recorder-playback-alarm-from-a-saved-schedule"));

        const TempFolder clientHome;
        clientHome.Write("teleview.ini",
                         QString("[SERVER INFO 0]\nName=Vault\nIP=127.0.0.1\nPort=%1\n").arg(port).toUtf8());
        QProcessEnvironment clientEnvironment = QProcessEnvironment::systemEnvironment();
        clientEnvironment.insert("KELVO_HOME", clientHome.Path());
        screen.Use(clientEnvironment);
        DrivenProgram client("teleview", {}, clientEnvironment, clientHome.Path("teleview.err"));
        ASSERT_TRUE(client.Do("double LogListBox 0"));
        ASSERT_TRUE(client.Do("type ConnectServerForm/EditName admin"));
        ASSERT_TRUE(
            client.Do(QString("type ConnectServerForm/EditPassword ") + RecorderHome::kAdminPassword));
        ASSERT_TRUE(client.Do("click ConnectServerForm/FlatBitBtnConnect"));
        ASSERT_TRUE(client.Do("click BitBtnPlay"));
        // The client plays in step and has no Event List: its bars mark the alarm.
        ASSERT_TRUE(client.Do("click PlayBack/Calendar 0/0/0"));
        ASSERT_TRUE(client.Do("click PlayBack/BtnRefresh"));
        QTest::qWait(2000);
        KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), "client-playback-alarm-from-a-saved-schedule");
        EXPECT_EQ(client.Stop(), 0);
        EXPECT_EQ(recorder.Stop(), 0);
    }
    const TempFolder playerHome;
    QProcessEnvironment playerEnvironment = QProcessEnvironment::systemEnvironment();
    playerEnvironment.insert("KELVO_HOME", playerHome.Path());
    screen.Use(playerEnvironment);
    DrivenProgram player("backupview", {}, playerEnvironment, playerHome.Path("backupview.err"));
    ASSERT_TRUE(ShowTodayInBackupPlayer(player, home));
    EXPECT_TRUE(listsTheAlarm(player, "backup-player-alarm-from-a-saved-schedule"));
    EXPECT_EQ(player.Stop(), 0);
}

// After a lost pull of the camera's events, and after a kill of the recorder and its start again, the live
// window's label of a relay latched on reads "ON" where the camera tells its relays as a subscription
// begins, and "?" where it does not, as from the first; a click switches the relay off either way.
TEST(RecorderOnADesktopTest, ARelayLatchedOnReadsAsTheCameraTellsAfterALostPullAndARestart) {
    for (const bool tells : {true, false}) {
        SCOPED_TRACE(tells ? "the camera tells its relays" : "the camera does not tell them");
        OnvifCamera onvif(tells ? QStringList() : QStringList{"--no-relay-events"});
        ASSERT_TRUE(onvif.Ready());
        Screen screen;
        RecorderHome home;
        const QProcessEnvironment environment = ServeOnvifCamera(home, onvif, FreePort(), screen);
        std::optional<DrivenProgram> recorder(std::in_place, "recorder", QStringList{}, environment,
                                              home.folder.Path("recorder.err"));
        ASSERT_TRUE(home.Logs("Ch 01 - Connect\r") && home.Logs("Ch 02 - Connect\r"));
        ASSERT_TRUE(ShowOnePaneLoggedIn(*recorder));
        const auto label = [&] { return recorder->Ask("text LabelOutput1").value_or(""); };
        const auto hears = [&](qsizetype mark, const QString& line) {
            return WaitFor([&] { return onvif.heard.indexOf(line, mark) >= 0; });
        };
        const auto keep = [&](const QString& name) {
            if (const std::optional<QRect> place = recorder->Place("LiveForm"))
                KeepPicture(screen.Grab(*place), name);
        };
        const QString lost = tells ? "ON" : "?";
        ASSERT_TRUE(WaitFor([&] { return label() == (tells ? "OFF" : "?"); })) << label().toStdString();
        qsizetype mark = onvif.heard.size();
        if (!tells) {
            ASSERT_TRUE(recorder->Do("click BitBtnOutput1"));
            ASSERT_TRUE(hears(mark, "relay relayA inactive"));
            ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; }));
        }
        ASSERT_TRUE(recorder->Do("click BitBtnOutput1"));
        ASSERT_TRUE(hears(mark, "relay relayA active"));
        ASSERT_TRUE(WaitFor([&] { return label() == "ON"; }));

        mark = onvif.heard.size();
        // One pull of each channel's link, as both show the camera.
        onvif.Fail("PullMessages", 2);
        ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).count("failed PullMessages") == 2; }));
        ASSERT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).count("subscribed") == 2; }));
        EXPECT_TRUE(WaitFor([&] { return label() == lost; }, 8s)) << label().toStdString();
        (void)WaitFor([] { return false; }, 4s);
        EXPECT_EQ(label(), lost);
        keep(tells ? "recorder-relay-told" : "recorder-relay-untold");
        mark = onvif.heard.size();
        ASSERT_TRUE(recorder->Do("click BitBtnOutput1"));
        EXPECT_TRUE(hears(mark, "relay relayA inactive")) << onvif.heard.join('|').toStdString();
        EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; })) << label().toStdString();

        // Latched again, and the recorder killed and started again: the camera hears nothing.
        mark = onvif.heard.size();
        ASSERT_TRUE(recorder->Do("click BitBtnOutput1"));
        ASSERT_TRUE(hears(mark, "relay relayA active"));
        ASSERT_TRUE(WaitFor([&] { return label() == "ON"; }));
        const qsizetype links = home.folder.Read("System.log").count("Ch 02 - Connect\r");
        recorder->Process().kill();
        ASSERT_TRUE(recorder->Process().waitForFinished());
        mark = onvif.heard.size();
        recorder.emplace("recorder", QStringList{}, environment, home.folder.Path("recorder-again.err"));
        ASSERT_TRUE(
            WaitFor([&] { return home.folder.Read("System.log").count("Ch 02 - Connect\r") > links; }, 20s));
        ASSERT_TRUE(ShowOnePaneLoggedIn(*recorder));
        EXPECT_TRUE(WaitFor([&] { return label() == lost; }, 8s)) << label().toStdString();
        EXPECT_FALSE(WaitFor([&] { return label() != lost; }, 4s)) << label().toStdString();
        keep(tells ? "recorder-relay-told-after-a-restart" : "recorder-relay-untold-after-a-restart");
        EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA"), QStringList());
        mark = onvif.heard.size();
        ASSERT_TRUE(recorder->Do("click BitBtnOutput1"));
        EXPECT_TRUE(hears(mark, "relay relayA inactive")) << onvif.heard.join('|').toStdString();
        EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; })) << label().toStdString();
        EXPECT_EQ(recorder->Stop(), 0);
    }
}

// The camera's events are its relays' states at every moment: a relay that another program switches, and
// the fall-back of one that pulses, show on the live window's label within a read, and the next click
// starts from them.
TEST(RecorderOnADesktopTest, ARelaySwitchedByAnotherProgramShowsOnItsLabel) {
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    const QProcessEnvironment environment = ServeOnvifCamera(home, onvif, FreePort(), screen);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r") && home.Logs("Ch 02 - Connect\r"));
    ASSERT_TRUE(ShowOnePaneLoggedIn(recorder));
    const auto label = [&] { return recorder.Ask("text LabelOutput1").value_or(""); };
    ASSERT_TRUE(WaitFor([&] { return label() == "OFF"; })) << label().toStdString();

    const TempFolder elsewhere;
    optolink::Library library(elsewhere.Path());
    const std::unique_ptr<optolink::Driver> other =
        library.Open({"127.0.0.1", onvif.Port(), 1, "guard", "pw"}, 0, [](int, FramePtr) {});
    ASSERT_TRUE(WaitFor([&] { return other->ReadOutputs().has_value(); }));
    for (const bool on : {true, false}) {
        const qsizetype mark = onvif.heard.size();
        ASSERT_TRUE(other->SwitchOutputs({{on}}));
        ASSERT_TRUE(WaitFor([&] {
            return onvif.heard.indexOf(on ? "relay relayA active" : "relay relayA inactive", mark) >= 0;
        }));
        QElapsedTimer shown;
        shown.start();
        EXPECT_TRUE(WaitFor([&] { return label() == (on ? "ON" : "OFF"); }, 5s)) << label().toStdString();
        std::cout << "label " << (on ? "ON" : "OFF") << " shown " << shown.elapsed() << " ms after the switch"
                  << std::endl;
    }
    // Switched off elsewhere, a click switches it on: the camera hears it.
    qsizetype mark = onvif.heard.size();
    ASSERT_TRUE(recorder.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.indexOf("relay relayA active", mark) >= 0; }));
    EXPECT_TRUE(WaitFor([&] { return label() == "ON"; })) << label().toStdString();

    // A switch off that the camera holds past its answer's time is not sent again, and leaves the label
    // not known until the camera tells the relay; a click then switches it as asked.
    onvif.Slow("SetRelayOutputState", 9);
    ASSERT_TRUE(WaitFor([&] { return onvif.heard.contains("will be slow on SetRelayOutputState"); }));
    mark = onvif.heard.size();
    ASSERT_TRUE(recorder.Do("click BitBtnOutput1"));
    EXPECT_TRUE(WaitFor([&] { return label() == "?"; }, 10s)) << label().toStdString();
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.indexOf("relay relayA inactive", mark) >= 0; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return label() == "OFF"; }, 5s)) << label().toStdString();
    (void)WaitFor([] { return false; }, 3s);
    EXPECT_EQ(onvif.heard.mid(mark).filter("relay relayA").size(), 1) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(label(), "OFF");
}

// The lines of the system log that end so, by the second in which each was written.
std::vector<QDateTime> LoggedAt(const RecorderHome& home, const QString& text) {
    std::vector<QDateTime> times;
    for (const QString& line : QString::fromUtf8(home.folder.Read("System.log")).split("\r\n")) {
        if (line.endsWith("- " + text))
            times.push_back(QDateTime::fromString(line.section('\t', 0, 0).trimmed(), "yyyy/MM/dd HH:mm:ss"));
    }
    return times;
}

// The recorder's own set-up changes the outputs' mode between a client's clicks: the client, which cannot
// know it, clicks in on and off, and its click pulses relay A, now a pulse relay, alone; the set-up's
// change back to on and off sets every relay at rest and switches none on.
TEST(RecorderOnADesktopTest, AModeChangeInItsSetUpSwitchesNoRelayOn) {
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    const int port = FreePort();
    const QProcessEnvironment environment = ServeOnvifCamera(home, onvif, port, screen);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));

    VORN_NET::RecorderClient client;
    ASSERT_TRUE(client.control.Connect({.recorder = {VORN_NET::kLoopbackAddress, uint16_t(port)},
                                        .user = "admin",
                                        .password = RecorderHome::kAdminPassword,
                                        .programName = "teleview",
                                        .mapFolder = home.folder.Path("client-maps")}));
    ASSERT_TRUE(WaitFor([&] { return client.control.IsChannelConnected(0); }));
    // Returns what the camera heard of the save, which ends with the last relay set at rest.
    const auto saveMode = [&](const QString& button) {
        const qsizetype mark = onvif.heard.size();
        EXPECT_TRUE(recorder.Do("click " + button));
        EXPECT_TRUE(recorder.Do("click BitBtnSave"));
        EXPECT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully");
        EXPECT_TRUE(recorder.Do("key QMessageBox Return"));
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayC inactive"); }))
            << onvif.heard.join('|').toStdString();
        return onvif.heard.mid(mark);
    };

    ASSERT_TRUE(OpenSetUp(recorder, "BitBtnCamera", "CameraSet"));
    const auto shows = [&] { return recorder.Ask("names").value_or("").contains("OutputRadio2:"); };
    for (int tab = 0; tab < 8 && !shows(); ++tab)
        recorder.Do("key CameraSetupPage Ctrl+Tab");
    // The mode can be chosen once the camera has told its outputs.
    ASSERT_TRUE(recorder.Ask("text OutputRadio2").has_value());
    saveMode("OutputRadio2");
    if (const std::optional<QRect> place = recorder.Place("CameraSet"))
        KeepPicture(screen.Grab(*place), "recorder-io-delay");

    qsizetype mark = onvif.heard.size();
    sys_camera_set clicked;
    clicked.OutputState[0] = true;
    std::optional<bool> taken;
    client.keys.SetOutputState(0, clicked, OutputSet(0b0001),
                               [&](bool was, VORN_NET::RequestEnd) { taken = was; });
    EXPECT_TRUE(WaitFor([&] { return taken.has_value(); }, 10s));
    EXPECT_EQ(taken, true) << "answered, as the relay pulsed as the click asked";
    EXPECT_EQ(onvif.heard.mid(mark).filter("relay relay"), QStringList{"relay relayA active"})
        << onvif.heard.join('|').toStdString();
    EXPECT_TRUE(home.Logs("Ch 01 - Output 1 was pulsed"));

    const QStringList heard = saveMode("OutputRadio1");
    EXPECT_EQ(heard.filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(heard.filter("Bistable").size(), 3) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(recorder.Stop(), 0);
}

// Output 1 normally closed, the recorder's own set-up saves delay mode, 3 s: relay A takes it closed at
// rest, the camera hears no relay set active, and none falls back, as no click asked for a pulse. Through
// delay 10, on and off and delay 3 again, its contact at rest stays closed.
TEST(RecorderOnADesktopTest, ADelaySaveInItsSetUpPulsesNoNormallyClosedOutput) {
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    QProcessEnvironment environment = ServeOnvifCamera(home, onvif, FreePort(), screen);
    home.EditCameras([](CameraList& cameras) { cameras[0].OutputIsNC[0] = true; });
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(OpenSetUp(recorder, "BitBtnCamera", "CameraSet"));
    const auto shows = [&] { return recorder.Ask("names").value_or("").contains("OutputRadio2:"); };
    for (int tab = 0; tab < 8 && !shows(); ++tab)
        recorder.Do("key CameraSetupPage Ctrl+Tab");
    ASSERT_TRUE(recorder.Ask("text OutputRadio2").has_value());
    (void)WaitFor([] { return false; }, 2s);
    const qsizetype mark = onvif.heard.size();
    EXPECT_TRUE(recorder.Do("click OutputRadio2"));
    EXPECT_TRUE(recorder.Do("type OutputInterval 3"));
    if (const std::optional<QRect> place = recorder.Place("CameraSet"))
        KeepPicture(screen.Grab(*place), "recorder-io-delay-normally-closed");
    EXPECT_TRUE(recorder.Do("click BitBtnSave"));
    EXPECT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully");
    EXPECT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_TRUE(WaitFor([&] {
        return onvif.heard.mid(mark).contains("relay-settings relayA Monostable PT3S closed");
    })) << onvif.heard.join('|').toStdString();
    (void)WaitFor([] { return false; }, 5s);
    std::cout << "the save: " << onvif.heard.mid(mark).filter("relay").join('|').toStdString() << "\n";
    EXPECT_EQ(onvif.heard.mid(mark).filter(" active"), QStringList()) << onvif.heard.join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(mark).filter("fell back"), QStringList())
        << onvif.heard.join('|').toStdString();

    // Delay 10, on and off, and delay 3 again: the contact stays closed at rest through every save.
    const qsizetype closed = onvif.heard.size();
    for (const auto& [radio, interval, relayMode] : {std::tuple("OutputRadio2", 10, "Monostable PT10S"),
                                                     std::tuple("OutputRadio1", 10, "Bistable PT10S"),
                                                     std::tuple("OutputRadio2", 3, "Monostable PT3S")}) {
        const qsizetype before = onvif.heard.size();
        EXPECT_TRUE(recorder.Do(QString("click ") + radio));
        if (QString(radio) == "OutputRadio2") {
            EXPECT_TRUE(recorder.Do(QString("type OutputInterval %1").arg(interval)));
        }
        EXPECT_TRUE(recorder.Do("click BitBtnSave"));
        EXPECT_TRUE(WaitFor([&] { return recorder.Ask("text QMessageBox").has_value(); }, 20s));
        EXPECT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully") << relayMode;
        EXPECT_TRUE(recorder.Do("key QMessageBox Return"));
        EXPECT_TRUE(WaitFor([&] {
            return onvif.heard.mid(before).contains(
                QString("relay-settings relayA %1 closed").arg(relayMode));
        })) << onvif.heard.mid(before).join('|').toStdString();
    }
    (void)WaitFor([] { return false; }, 2s);
    std::cout << "the saves after: " << onvif.heard.mid(closed).filter("relay").join('|').toStdString()
              << "\n";
    EXPECT_EQ(onvif.heard.mid(closed).filter("contact relayA"), QStringList())
        << onvif.heard.mid(closed).join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(closed).filter("fell back"), QStringList())
        << onvif.heard.mid(closed).join('|').toStdString();
    EXPECT_EQ(recorder.Stop(), 0);
}

// A save of delay mode in the recorder's own set-up, the camera holding each relay's settings 9 s, ends
// once every relay carries it, and says "Saved successfully" only then; one whose writes the camera
// refuses is undone, at the camera and in the file, and the set-up says that the mode was not saved.
TEST(RecorderOnADesktopTest, AModeSaveInItsSetUpIsMadeOnEveryRelayOrUndoneAndSaysSo) {
    using Clock = std::chrono::steady_clock;
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    const QProcessEnvironment environment = ServeOnvifCamera(home, onvif, FreePort(), screen);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    ASSERT_TRUE(OpenSetUp(recorder, "BitBtnCamera", "CameraSet"));
    const auto shows = [&] { return recorder.Ask("names").value_or("").contains("OutputRadio2:"); };
    for (int tab = 0; tab < 8 && !shows(); ++tab)
        recorder.Do("key CameraSetupPage Ctrl+Tab");
    ASSERT_TRUE(recorder.Ask("text OutputRadio2").has_value());
    (void)WaitFor([] { return false; }, 2s);
    const auto carry = [&](qsizetype mark, const QString& mode) {
        return std::ranges::all_of(QStringList{"relayA", "relayB", "relayC"}, [&](const QString& relay) {
            return onvif.heard.mid(mark).contains("relay-settings " + relay + ' ' + mode);
        });
    };

    qsizetype mark = onvif.heard.size();
    // Each relay's write in both rounds, of the save and of its second try.
    onvif.Fail("SetRelayOutputSettings", 12);
    ASSERT_TRUE(
        WaitFor([&] { return onvif.heard.mid(mark).contains("will fail SetRelayOutputSettings 12"); }));
    EXPECT_TRUE(recorder.Do("click OutputRadio2"));
    EXPECT_TRUE(recorder.Do("type OutputInterval 3"));
    EXPECT_TRUE(recorder.Do("click BitBtnSave"));
    const QString refused = recorder.Ask("text QMessageBox").value_or("");
    if (const std::optional<QRect> place = recorder.Place("QMessageBox"))
        KeepPicture(screen.Grab(*place), "recorder-io-mode-not-saved");
    EXPECT_TRUE(refused.contains("Ch 01 - The outputs' mode \"Delay Switch\" was not saved, as "))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains("they keep mode \"OnOff Switch\"")) << refused.toStdString();
    EXPECT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_EQ(home.Cameras().at(0).OutputMode, 0);
    // Back to on and off: no relay is left to pulse.
    EXPECT_TRUE(WaitFor([&] {
        return onvif.heard.mid(mark).contains("relay-settings relayC Bistable PT5S");
    })) << onvif.heard.mid(mark).join('|').toStdString();
    EXPECT_EQ(onvif.heard.mid(mark).filter("Monostable"), QStringList());
    EXPECT_TRUE(home.Logs("Ch 01 - The outputs' mode \"Delay Switch\" was not saved"));

    onvif.Slow("SetRelayOutputSettings", 9, 3);
    mark = onvif.heard.size();
    const auto saved = Clock::now();
    EXPECT_TRUE(recorder.Do("click OutputRadio2"));
    EXPECT_TRUE(recorder.Do("type OutputInterval 3"));
    EXPECT_TRUE(recorder.Do("click BitBtnSave"));
    ASSERT_TRUE(WaitFor([&] { return recorder.Ask("text QMessageBox").has_value(); }, 40s));
    const auto told = Clock::now();
    EXPECT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully");
    EXPECT_TRUE(WaitFor([&] { return carry(mark, "Monostable PT3S"); }, 2s))
        << onvif.heard.mid(mark).join('|').toStdString();
    std::cout << "saved after " << std::chrono::duration<double>(told - saved).count()
              << " s: " << onvif.heard.mid(mark).filter("relay").join('|').toStdString() << "\n";
    EXPECT_TRUE(recorder.Do("key QMessageBox Return"));
    EXPECT_EQ(home.Cameras().at(0).OutputMode, optolink::Outputs::kTriggerMode);
    EXPECT_EQ(recorder.Stop(), 0);
}

// The recorder's own set-up sets delay mode: a client that has never saved the I/O page shows the outputs
// as the recorder holds them, "Trigger" and the interval set, and each of its clicks pulses the relay
// clicked, confirmed, with no box.
TEST(RecorderOnADesktopTest, ItsDelayModeShowsOnANewClientWhoseClicksEachPulse) {
    OnvifCamera onvif;
    ASSERT_TRUE(onvif.Ready());
    Screen screen;
    RecorderHome home;
    const int port = FreePort();
    const QProcessEnvironment environment = ServeOnvifCamera(home, onvif, port, screen);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r") && home.Logs("Ch 02 - Connect\r"));

    // Delay mode, 3 s, on both channels that the client's first pane may show.
    ASSERT_TRUE(OpenSetUp(recorder, "BitBtnCamera", "CameraSet"));
    for (int channel = 1; channel <= 2; ++channel) {
        ASSERT_TRUE(recorder.Do(QString("click CameraSet/BitBtn%1").arg(channel)));
        ASSERT_TRUE(WaitFor([&] { return recorder.Ask("text ChannelLabel") == QString::number(channel); }));
        const auto shows = [&] { return recorder.Ask("names").value_or("").contains("OutputRadio2:"); };
        for (int tab = 0; tab < 8 && !shows(); ++tab)
            recorder.Do("key CameraSetupPage Ctrl+Tab");
        ASSERT_TRUE(recorder.Ask("text OutputRadio2").has_value());
        ASSERT_TRUE(recorder.Do("click OutputRadio2"));
        ASSERT_TRUE(recorder.Do("type OutputInterval 3"));
        ASSERT_TRUE(recorder.Do("click BitBtnSave"));
        EXPECT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully");
        ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    }
    EXPECT_TRUE(WaitFor([&] { return onvif.heard.contains("relay-settings relayA Monostable PT3S"); }))
        << onvif.heard.join('|').toStdString();
    EXPECT_EQ(home.Cameras().at(0).OutputMode, optolink::Outputs::kTriggerMode);
    EXPECT_EQ(home.Cameras().at(1).OutputInterval, 3);

    const TempFolder clientHome;
    clientHome.Write("teleview.ini",
                     QString("[SERVER INFO 0]\nName=Vault\nIP=127.0.0.1\nPort=%1\n").arg(port).toUtf8());
    QProcessEnvironment clientEnvironment = QProcessEnvironment::systemEnvironment();
    clientEnvironment.insert("KELVO_HOME", clientHome.Path());
    screen.Use(clientEnvironment);
    DrivenProgram client("teleview", {}, clientEnvironment, clientHome.Path("teleview.err"));
    ASSERT_TRUE(client.Do("double LogListBox 0"));
    ASSERT_TRUE(client.Do("type ConnectServerForm/EditName admin") &&
                client.Do(QString("type ConnectServerForm/EditPassword ") + RecorderHome::kAdminPassword) &&
                client.Do("click ConnectServerForm/FlatBitBtnConnect"));
    ASSERT_TRUE(client.Do("click BitBtnSplit1") && client.Do("click LiveShape/kelvo::CViewer"));
    const auto label = [&] { return client.Ask("text LabelOutput1"); };
    ASSERT_TRUE(WaitFor([&] { return label() == "Trigger"; })) << label().value_or("none").toStdString();
    if (const std::optional<QRect> place = client.Place("LiveForm"))
        KeepPicture(screen.Grab(*place), "client-outputs-set-up-at-the-recorder");

    for (int click = 1; click <= 5; ++click) {
        const qsizetype mark = onvif.heard.size();
        ASSERT_TRUE(client.Do("click BitBtnOutput1"));
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA active"); }, 3s));
        EXPECT_TRUE(WaitFor([&] { return onvif.heard.mid(mark).contains("relay relayA fell back"); }, 5s));
        EXPECT_EQ(onvif.heard.mid(mark).filter("relay relay").filter(" active"),
                  QStringList{"relay relayA active"})
            << onvif.heard.join('|').toStdString();
        EXPECT_FALSE(client.Ask("names").value_or("").contains("QMessageBox:"));
        EXPECT_EQ(label(), "Trigger");
        (void)WaitFor([] { return false; }, 1s);
    }
    EXPECT_FALSE(home.folder.Read("System.log").contains("was pulsed"));
    EXPECT_FALSE(home.folder.Read("System.log").contains("No output was switched"));

    // Its I/O page shows the interval that the recorder holds.
    ASSERT_TRUE(client.Do("click BitBtnSetup") && client.Do("click BitBtnCamera") &&
                client.Place("CameraSet").has_value());
    const auto shows = [&] { return client.Ask("names").value_or("").contains("OutputRadio2:"); };
    for (int tab = 0; tab < 8 && !shows(); ++tab)
        client.Do("key CameraSetupPage Ctrl+Tab");
    EXPECT_TRUE(WaitFor([&] { return client.Ask("text OutputInterval") == "3"; }))
        << client.Ask("text OutputInterval").value_or("none").toStdString();
    if (const std::optional<QRect> place = client.Place("CameraSet"))
        KeepPicture(screen.Grab(*place), "client-io-page-set-up-at-the-recorder");
    EXPECT_EQ(client.Stop(), 0);
    EXPECT_EQ(recorder.Stop(), 0);
}

// ReConnect in the camera window says why a camera cannot be linked. Channel 2 shows the same camera with a
// password that it refuses; when the camera is back after being away, the next login is at once.
TEST(RecorderOnADesktopTest, ItsCameraWindowSaysWhyACameraCannotBeLinked) {
    RtspCameras cameras{{.cameras = 2, .login = "guard:right"}};
    const RawListener silent;  // takes the connection and never answers
    Screen screen;
    screen.StartWindowManager();
    RecorderHome home;
    home.RecordAlways({cameras.Url(0), cameras.Url(1)});
    home.EditCameras([](CameraList& list) {
        for (const auto& [channel, password] : {std::pair(0, "right"), std::pair(1, "bad")}) {
            list[channel].Account = "guard";
            list[channel].Password = password;
        }
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    const QString refused = "Ch 02 - Authorize Failed - The camera answers RTSP 401 Unauthorized";
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r") && home.Logs(refused + "\r"));

    // Refused for a while, the camera goes away and comes back.
    std::this_thread::sleep_for(8s);
    cameras.Kill();
    ASSERT_TRUE(home.Logs("Ch 02 - Connect Failed - The camera refuses the connection\r"));
    cameras.Start();
    const QDateTime back = QDateTime::currentDateTime();
    ASSERT_TRUE(WaitFor([&] { return LoggedAt(home, refused).size() == 2; }, 60s));
    const qint64 waited = back.secsTo(LoggedAt(home, refused)[1]);
    std::cout << "refused again " << waited << " s after the camera came back\n";
    EXPECT_LE(waited, 6);

    ASSERT_TRUE(OpenSetUp(recorder, "BitBtnCamera", "CameraSet"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r"));
    const QString elsewhere = QUrl(cameras.Url(0)).adjusted(QUrl::RemovePath).toString() + "/nothing";
    const struct {
        QString address, password, why, logged;
    } cases[] = {
        {QString("rtsp://127.0.0.1:%1/cam1").arg(FreePort()), "right", "The camera refuses the connection",
         "Connect Failed - The camera refuses the connection"},
        {QString("rtsp://127.0.0.1:%1/cam1").arg(silent.Port()), "right", "The camera does not answer",
         "Connect Failed - The camera does not answer"},
        {cameras.Url(0), "wrong", "Authorize Failed - The camera answers RTSP 401 Unauthorized", ""},
        {elsewhere, "right", "Can't Detect Type - The camera answers RTSP 404 Not Found", ""},
        {cameras.Url(0), "right", "", ""},
    };
    int shown = 0;
    for (const auto& [address, password, why, logged] : cases) {
        const QString line = "Ch 01 - " + (logged.isEmpty() ? why : logged);
        const size_t loggedBefore = LoggedAt(home, line).size();
        ASSERT_TRUE(recorder.Do("type CameraSet/IP " + address));
        ASSERT_TRUE(recorder.Do("type CameraSet/Password " + password));
        const QDateTime pressed = QDateTime::currentDateTime();
        ASSERT_TRUE(recorder.Do("click BitBtnReConnect"));
        const std::optional<QRect> box = recorder.Place("QMessageBox");
        ASSERT_TRUE(box);
        const std::optional<QString> text = recorder.Ask("text QMessageBox");
        const qint64 took = pressed.msecsTo(QDateTime::currentDateTime());
        std::cout << took << " ms: " << text.value_or("").toStdString() << "\n";
        if (why.isEmpty()) {
            // The right password after refused ones: a new login, at once.
            EXPECT_EQ(text, "Connect successed");
            EXPECT_LT(took, 5000);
        } else {
            EXPECT_EQ(text, QString("Connect Failed\n\n" + why).simplified());  // a line of the drive
            // Only a camera that does not answer is waited for.
            EXPECT_LT(took, why == "The camera does not answer" ? 11000 : 5000);
            KeepPicture(screen.Grab(box->adjusted(-40, -40, 40, 40)),
                        "recorder-connect-failed-" + QString::number(++shown));
            EXPECT_TRUE(home.Logs(line + "\r"));
            EXPECT_EQ(LoggedAt(home, line).size(), loggedBefore + 1);
        }
        ASSERT_TRUE(recorder.Do("key QMessageBox Return"));
    }
    if (const std::optional<QRect> place = recorder.Place("CameraSet"))
        KeepPicture(screen.Grab(*place), "recorder-camera-window");
    EXPECT_EQ(recorder.Stop(), 0);
    // Each failure was logged with its reason, and a link given up is not logged again.
    EXPECT_TRUE(LoggedAt(home, "Ch 01 - Connect Failed").empty());
}

// Event mail through a real mail server: "Smith, John" is a name, and a mailbox that an entry with the
// picture names gets the picture, once.
TEST(RecorderOnADesktopTest, EventMailReachesEachMailboxOnceAndThePictureWins) {
    const SmtpServer server;
    Screen screen;
    RecorderHome home;
    home.RecordAlways({"sim:script=4:motion:1"});
    home.EditCameras([](CameraList& list) {
        list[0].Tag = "Gate";
        list[0].Motion.Mail = true;
    });
    home.EditSystem([&](system_configure& system) {
        system.UseEmail = true;
        system.SMTPServerHost = "127.0.0.1";
        system.Port = server.Port();
        system.ContactList = {
            {"v@x.org", "Smith, John <j@x.org>; both@x.org", "Event", "Look", false, 60, true},
            {"v@x.org", "Both <both@x.org>", "Event", "Look", true, 60, true}};
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(WaitFor([&] { return server.Mails().size() == 2; }, 90s));
    std::this_thread::sleep_for(3s);  // for a third, which must not come
    const QList<QJsonObject> mails = server.Mails();
    ASSERT_EQ(mails.size(), 2);
    for (const QJsonObject& mail : mails)
        std::cout << mail["to"].toString().toStdString() << " | " << mail["body"].toString().toStdString()
                  << " | " << mail["file"].toString().toStdString() << "\n";
    EXPECT_EQ(mails[0]["to"].toString(), "j@x.org");
    EXPECT_FALSE(mails[0].contains("file"));
    EXPECT_EQ(mails[1]["to"].toString(), "both@x.org");
    EXPECT_TRUE(mails[1].contains("file"));

    ASSERT_TRUE(OpenSetUp(recorder, "BitBtnSystem", "SystemConf"));
    ASSERT_TRUE(recorder.Do("click BtnMailProperty"));
    ASSERT_TRUE(recorder.Do("click EmailPropertyForm/CheckSendMailList 0"));
    if (const std::optional<QRect> place = recorder.Place("EmailPropertyForm"))
        KeepPicture(screen.Grab(*place), "recorder-mail-window");
    EXPECT_EQ(recorder.Ask("text EmailPropertyForm/LabeledEditTo"), "Smith, John <j@x.org>; both@x.org");
    EXPECT_EQ(recorder.Stop(), 0);
}

// The mail list edited as the operator does it: the guard typed into the boss's entry, which has the
// picture. Where the guard's own entry is without the picture, on or off, or has it and is then switched
// off (Space on its row) or deleted, every event mail reaches the guard once, with the picture.
TEST(RecorderOnADesktopTest, AMailboxTypedIntoTheEntryWithThePictureGetsEachEventOnceWithIt) {
    const struct {
        bool guardPicture, guardOn;
        QString then;
        int events;
    } cases[] = {
        {false, true, "", 1},
        {false, false, "", 1},
        {true, true, "off", 4},
        {true, true, "delete", 4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(QString("guard %1 %2, then %3")
                         .arg(test.guardPicture ? "with the picture" : "without")
                         .arg(test.guardOn ? "on" : "off")
                         .arg(test.then)
                         .toStdString());
        const SmtpServer server;
        Screen screen;
        RecorderHome home;
        home.RecordAlways({"sim:script=4:motion:1,5:motion:0&repeat=10"});
        home.EditCameras([](CameraList& list) { list[0].Motion.Mail = true; });
        home.EditSystem([&](system_configure& system) {
            system.UseEmail = true;
            system.Port = server.Port();  // and no host, so that nothing is mailed before the edit
            system.ContactList = {
                {"v@x.org", "guard@x.org", "Event", "Look", test.guardPicture, 1, test.guardOn},
                {"v@x.org", "boss@x.org", "Event", "Look", true, 1, true}};
        });
        QProcessEnvironment environment = home.Environment();
        screen.Use(environment);
        DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
        ASSERT_TRUE(OpenSetUp(recorder, "BitBtnSystem", "SystemConf"));
        ASSERT_TRUE(recorder.Do("click BtnMailProperty"));
        ASSERT_TRUE(recorder.Do("type EmailPropertyForm/LabeledEditServerHost 127.0.0.1"));
        ASSERT_TRUE(recorder.Do("click EmailPropertyForm/CheckSendMailList 1"));
        ASSERT_TRUE(recorder.Do("type EmailPropertyForm/LabeledEditTo boss@x.org, guard@x.org"));
        const QStringList then = {"", "click EmailPropertyForm/CheckSendMailList 0",
                                  test.then == "off" ? "key EmailPropertyForm/CheckSendMailList Space"
                                                     : "click EmailPropertyForm/DelSendList"};
        for (const QString& line : test.then.isEmpty() ? QStringList() : then.mid(1))
            ASSERT_TRUE(recorder.Do(line));
        if (const std::optional<QRect> place = recorder.Place("EmailPropertyForm"))
            KeepPicture(screen.Grab(*place), "recorder-mail-window-guard-moved-then-" + test.then);
        ASSERT_TRUE(recorder.Do("click EmailPropertyForm/EmailBtnOk"));
        ASSERT_TRUE(recorder.Do("click BitBtnSave"));
        EXPECT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully");
        ASSERT_TRUE(recorder.Do("key QMessageBox Return"));

        ASSERT_TRUE(WaitFor([&] { return server.Mails().size() >= test.events; }, 120s));
        std::this_thread::sleep_for(4s);  // for another mail of the event, which must not come
        for (const QJsonObject& mail : server.Mails()) {
            std::cout << mail["to"].toString().toStdString() << " | "
                      << mail["subject"].toString().toStdString() << " | "
                      << mail["file"].toString().toStdString() << "\n";
            EXPECT_EQ(mail["to"].toString(), "boss@x.org,guard@x.org");
            EXPECT_TRUE(mail.contains("file"));
        }
        QStringList subjects;
        for (const QJsonObject& mail : server.Mails())
            subjects << mail["subject"].toString();
        EXPECT_EQ(subjects.removeDuplicates(), 0);  // one mail for each event
        EXPECT_EQ(recorder.Stop(), 0);
    }
}

// A stop while one camera answers nothing, not even the read of its outputs that the live window has
// asked for, and the mail server has taken a mail and never answers: the recorder has ended within three
// seconds, the log names each mail that has not left, and the motion that the other camera ends as the
// stop begins has one Stop line.
TEST(RecorderOnADesktopTest, AStopEndsInItsBoundWhateverACameraAndTheMailServerDo) {
    OnvifCamera held;
    OnvifCamera moving;
    SilentMailServer mailServer;
    ASSERT_TRUE(held.Ready() && moving.Ready() && mailServer.Port() != 0);
    Screen screen;
    RecorderHome home;
    home.RecordAlways({"127.0.0.1", "127.0.0.1"});
    home.EditCameras([&](CameraList& cameras) {
        moving.Serve(cameras, 2);
        held.Serve(cameras, 1);
        cameras[1].Motion.Mail = true;
    });
    home.EditSystem([&](system_configure& system) {
        system.UseEmail = system.MotionLog = true;
        system.SMTPServerHost = "127.0.0.1";
        system.Port = mailServer.Port();
        system.ContactList = {{"v@x.org", "guard@x.org", "Event", "Look", false, 0, true}};
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(home.Logs("Ch 01 - Connect\r") && home.Logs("Ch 02 - Connect\r"));
    const auto motionStarts = [&] { return home.folder.Read("Motion.log").count("Ch 02 - Motion Start"); };
    // Until the camera's subscription is there to hear it.
    ASSERT_TRUE(
        WaitFor([&] { return moving.Raise("VideoSource/MotionAlarm lens", true), motionStarts() > 0; }));
    ASSERT_TRUE(mailServer.Connected()) << "the first mail is under way";
    const qsizetype started = motionStarts();
    moving.Raise("VideoSource/MotionAlarm lens", false);
    moving.Raise("VideoSource/MotionAlarm lens", true);
    ASSERT_TRUE(WaitFor([&] { return motionStarts() > started; })) << "another mail waits behind it";

    ASSERT_TRUE(recorder.Do("click BitBtnSplit1"));
    ASSERT_TRUE(recorder.Do("click BitBtnLogin"));
    ASSERT_TRUE(recorder.Do("type UserCheck/LogName admin"));
    ASSERT_TRUE(recorder.Do(QString("type UserCheck/PassWord ") + RecorderHome::kAdminPassword));
    ASSERT_TRUE(recorder.Do("click UserCheck/BitBtnOk"));
    held.Hold();
    ASSERT_TRUE(recorder.Do("click LiveShape/kelvo::CViewer"));
    std::this_thread::sleep_for(500ms);  // for the read to be under way

    const auto asked = std::chrono::steady_clock::now();
    recorder.Process().terminate();
    moving.Raise("VideoSource/MotionAlarm lens", false);  // the camera ends it while the recorder stops
    ASSERT_TRUE(recorder.Process().waitForFinished(60'000));
    const auto took = std::chrono::steady_clock::now() - asked;
    held.Resume();
    std::cout << "the stop took " << std::chrono::duration<double>(took).count() << " s\n"
              << home.folder.Read("System.log").toStdString();
    EXPECT_EQ(recorder.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(recorder.Process().exitCode(), 0);
    EXPECT_LT(took, 3s);
    EXPECT_EQ(home.folder.Read("Motion.log").count("Ch 02 - Motion Stop"), motionStarts());
    const QByteArray log = home.folder.Read("System.log");
    EXPECT_EQ(
        QString(log).count(QRegularExpression("SendMail Failed - shutdown: guard@x.org \"Event - Ch02 ")),
        motionStarts());
    EXPECT_TRUE(log.contains("Kelvo Vault shutdown"));
}

// + after an edit of the selected entry that the list shows as made, as the operator does it: the To typed
// over and left stays in the saved list, and the mailbox that it replaced gets no more mail.
TEST(RecorderOnADesktopTest, APlusKeepsTheSelectedEntrysEditInTheSavedList) {
    const SmtpServer server;
    Screen screen;
    RecorderHome home;
    home.RecordAlways({"sim:script=4:motion:1,5:motion:0&repeat=10"});
    home.EditCameras([](CameraList& list) { list[0].Motion.Mail = true; });
    home.EditSystem([&](system_configure& system) {
        system.UseEmail = true;
        system.Port = server.Port();  // and no host, so that nothing is mailed before the edit
        system.ContactList = {{"v@x.org", "guard@x.org", "One", "Look", false, 1, true},
                              {"v@x.org", "boss@x.org", "Two", "Look", false, 1, true},
                              {"v@x.org", "ops@x.org", "Three", "Look", false, 1, true}};
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(OpenSetUp(recorder, "BitBtnSystem", "SystemConf"));
    ASSERT_TRUE(recorder.Do("click BtnMailProperty"));
    ASSERT_TRUE(recorder.Do("type EmailPropertyForm/LabeledEditServerHost 127.0.0.1"));
    ASSERT_TRUE(recorder.Do("click EmailPropertyForm/CheckSendMailList 2"));
    ASSERT_TRUE(recorder.Do("type EmailPropertyForm/LabeledEditTo ops2@x.org"));
    ASSERT_TRUE(recorder.Do("click EmailPropertyForm/LabeledEditSubject"));
    ASSERT_TRUE(recorder.Do("click EmailPropertyForm/AddSendList"));
    if (const std::optional<QRect> place = recorder.Place("EmailPropertyForm"))
        KeepPicture(screen.Grab(*place), "recorder-mail-window-after-plus");
    ASSERT_TRUE(recorder.Do("click EmailPropertyForm/EmailBtnOk"));
    ASSERT_TRUE(recorder.Do("click BitBtnSave"));
    EXPECT_EQ(recorder.Ask("text QMessageBox"), "Saved successfully");
    ASSERT_TRUE(recorder.Do("key QMessageBox Return"));

    const QByteArray saved = home.folder.Read("EMailList.xml");
    std::cout << saved.toStdString();
    QStringList to;
    for (const QRegularExpressionMatch& row :
         QRegularExpression(R"re(<ROW\b[^>]* To="([^"]*)")re").globalMatch(saved))
        to << row.captured(1);
    EXPECT_EQ(to, QStringList({"guard@x.org", "boss@x.org", "ops2@x.org", "ops2@x.org"}));

    // Each event mails each mailbox of the list once.
    ASSERT_TRUE(WaitFor([&] { return server.Mails().size() >= 3; }, 120s));
    std::this_thread::sleep_for(4s);  // for another mail of the event, which must not come
    QStringList mailed;
    for (const QJsonObject& mail : server.Mails())
        mailed << mail["to"].toString();
    mailed.sort();
    mailed.removeDuplicates();
    EXPECT_EQ(mailed, QStringList({"boss@x.org", "guard@x.org", "ops2@x.org"}));
    EXPECT_EQ(recorder.Stop(), 0);
}

// Nobody at the console: the e-mail window, left open with an edit, keeps nobody logged in. A minute after
// the logout is due it is closed as by Cancel, the set-up after it, and the edit is not stored.
TEST(RecorderOnADesktopTest, AWindowLeftOpenIsClosedByTheAutoLogoutAndItsEditDropped) {
    const RtspCameras cameras;
    Screen screen;
    screen.StartWindowManager();
    RecorderHome home;
    home.RecordAlways({cameras.Url()});
    home.EditSystem([](system_configure& system) {
        system.AutoLogout = 1;
        system.UseEmail = system.UserLog = true;
    });
    QProcessEnvironment environment = home.Environment();
    screen.Use(environment);
    DrivenProgram recorder("recorder", {}, environment, home.folder.Path("recorder.err"));
    ASSERT_TRUE(recorder.Do("click BitBtnSetup"));
    ASSERT_TRUE(recorder.Do("type UserCheck/LogName admin"));
    ASSERT_TRUE(recorder.Do(QString("type UserCheck/PassWord ") + RecorderHome::kAdminPassword));
    ASSERT_TRUE(recorder.Do("click UserCheck/BitBtnOk"));
    ASSERT_TRUE(recorder.Do("click BtnMailProperty"));
    ASSERT_TRUE(recorder.Do("type EmailPropertyForm/LabeledEditServerHost mail.unsaved.test"));
    const auto left = std::chrono::steady_clock::now();
    EXPECT_EQ(recorder.Ask("text StaticUserName"), "admin@admin");
    if (const std::optional<QRect> place = recorder.Place("EmailPropertyForm"))
        KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), "recorder-mail-window-left-open");

    const auto names = [&] { return recorder.Ask("names").value_or(QString()); };
    ASSERT_TRUE(WaitFor([&] { return recorder.Ask("text StaticUserName") == "Default"; }, 200s));
    const auto waited = std::chrono::steady_clock::now() - left;
    EXPECT_GT(waited, 100s) << "a minute after the logout was due";
    EXPECT_FALSE(names().contains("EmailPropertyForm") || names().contains("SelSetupForm"))
        << names().toStdString();
    EXPECT_FALSE(home.folder.Read("SystemConfig.xml").contains("mail.unsaved.test"));
    EXPECT_EQ(home.folder.Read("User.log").count("Exit Setup"), 1);
    KeepPicture(screen.Grab({{0, 0}, Screen::kSize}), "recorder-logged-out");
    EXPECT_EQ(recorder.Stop(), 0);
}

}  // namespace
}  // namespace kelvo::test
