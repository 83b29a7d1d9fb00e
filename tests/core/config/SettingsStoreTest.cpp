#include <sys/wait.h>
#include <unistd.h>

#include <QStringEncoder>
#include <csignal>

#include "core/config/Secret.h"
#include "tests/core/config/Installation.h"

namespace kelvo::test {
namespace {

using SettingsStoreTest = Installation;

const QString kCameras = "GeneralCamera.xml";
const QString kSystem = "SystemConfig.xml";
const QString kSchedule = "CertainSchedual.xml";
const QString kContacts = "EMailList.xml";

Status Rename(SettingsStore& store, int channel, const QString& name) {
    return store.SaveCameraSettings([&](CameraList& cameras) { cameras[channel].Name = name; });
}

TEST_F(SettingsStoreTest, AnEmptyFolderGetsDefaultsAndBackupCopies) {
    Start();
    EXPECT_EQ(folder.Read(kCameras).count("<ROW "), 36);
    EXPECT_EQ(folder.Read(kCameras).count("<COLUMN "), 85);
    EXPECT_EQ(folder.Read(kSystem).count("<ROW "), 1);
    EXPECT_EQ(folder.Read(kSystem).count("<COLUMN "), 91);
    for (const QString& file : {kCameras, kSystem, kSchedule, kContacts, QString("UserGroup.xml")}) {
        EXPECT_EQ(folder.Read("Backup/" + file), folder.Read(file));
        for (const QString& copy : {file, "Backup/" + file})
            EXPECT_EQ(int(QFile::permissions(folder.Path(copy))) & 0x477, 0x400) << copy.toStdString();
    }
    EXPECT_EQ(*store->Camera(35), DefaultCameraSettings(35));
    EXPECT_EQ(store->Camera(35)->Tag, "Ch36");
    EXPECT_EQ(store->System()->MonitorCount, 2);
    EXPECT_EQ(store->System()->ServerPort, 2222);
    EXPECT_FALSE(SystemLog().contains("crushes"));
}

TEST_F(SettingsStoreTest, CameraSettingsSurviveARestartInTheirEncodings) {
    Start();
    sys_camera_set camera = DefaultCameraSettings(4);
    camera.Name = "Tür <\"&'>";
    camera.Password = QString(kMaxSecretBytes, 'p');
    camera.EncryptKey = "ключ";
    camera.CameraType = CameraKind::Attached;
    camera.Scheduale.Modes[1][0] = RecordMode::Motion;
    camera.MotionRect[1] = {true, {12, 5, 320, 240}};
    camera.MaskRect[2] = {true, {1, 2, 3, 4}};
    camera.OutputIsNC[3] = true;
    camera.Alarm.SoundFile = "two\r\n\tlines";
    camera.Zoom = {true, {5, 6, 7, 8}, 3};
    ASSERT_TRUE(store->SaveCameraSettings([&](CameraList& cameras) {
        cameras[4] = camera;
        cameras[4].HideCam = true;
        cameras[5].CameraType = CameraKind(-1);
    }));

    const QString file = folder.Read(kCameras);
    EXPECT_THAT(file, Contains("Scheduale=\"00000002000"));
    EXPECT_THAT(file, Contains("MotionRect=\"" + QString(17, '0') + "10012000503200240"));
    EXPECT_EQ(file.count(" Password=\"\""), 35);
    EXPECT_FALSE(file.contains("pppp"));
    Start();
    EXPECT_EQ(*store->Camera(4), camera);
    EXPECT_EQ(store->Camera(5)->CameraType, CameraKind::Normal);
}

TEST_F(SettingsStoreTest, WhatCannotBeStoredIsRefusedAndChangesNothing) {
    Start();
    const QByteArray before = folder.Read(kCameras);
    const SettingsStore::Edit<sys_camera_set> edits[] = {
        [](auto& camera) { camera.Name = QString(33, 'n'); },
        [](auto& camera) { camera.Tag = "bell\a"; },
        [](auto& camera) { camera.Password = QString(kMaxSecretBytes + 1, 'p'); },
        [](auto& camera) { camera.Password = QString("a") + QChar::Null + "b"; },
        [](auto& camera) { camera.Scheduale.Modes[23][6] = RecordMode(12); },
    };
    for (const auto& edit : edits) {
        EXPECT_THAT(store->SaveCameraSettings([&](CameraList& all) { edit(all[2]); }).Message(),
                    Contains("Ch3"));
        EXPECT_EQ(*store->Camera(2), DefaultCameraSettings(2));
    }
    EXPECT_EQ(folder.Read(kCameras), before);
}

TEST_F(SettingsStoreTest, ADamagedFileComesBackFromItsBackupCopyAndTheLogSaysSo) {
    Start();
    ASSERT_TRUE(store->SaveCameraSettings([](CameraList& cameras) { cameras[0].Password = "gate"; }));
    const QByteArray good = folder.Read(kCameras);
    const std::tuple<QString, QString, QString> damages[] = {
        {"(?s).+", "", "it is empty"},
        {"</ROWS>", "", "it holds no settings table"},
        {" Password=\"\\d", " Password=\"x", "row 1, column Password cannot be read"},
    };
    for (int number = 1; const auto& [pattern, replacement, reason] : damages) {
        SCOPED_TRACE(pattern.toStdString());
        Replace(kCameras, pattern, replacement);
        const QByteArray damaged = folder.Read(kCameras);
        Start();
        EXPECT_EQ(store->Camera(0)->Password, "gate");
        EXPECT_EQ(folder.Read(kCameras), good);
        const QString aside = kCameras + ".aside-" + QString::number(number++);
        EXPECT_TRUE(folder.Has(aside) && folder.Read(aside) == damaged);
        EXPECT_THAT(SystemLog(),
                    Contains(folder.Path(kCameras) + " could not be used (" + reason +
                             ") and was replaced by its backup copy " + folder.Path("Backup/" + kCameras) +
                             ". The refused file is kept as " + folder.Path(aside) + "."));
    }
}

// Such a file was edited by hand: it is the person's to mend, and the backup copy would undo the edit.
TEST_F(SettingsStoreTest, AFileWithAValueThatIsNoneOfItsColumnsEndsTheLoadAndStaysAsItIs) {
    Start();
    const std::tuple<QString, QString, QString> mistakes[] = {
        {"(Channel=\"3\"[^>]* Scheduale=\")0", "\\1x",
         "row 3, column Scheduale does not hold 168 digits from 0 to 4"},
        {"(Channel=\"3\"[^>]* Scheduale=\")0", "\\1",
         "row 3, column Scheduale does not hold 168 digits from 0 to 4"},
        {"(Channel=\"2\"[^>]* MotionRect=\"0)000", "\\1 12",
         "row 2, column MotionRect does not hold 51 digits"},
        {"(Channel=\"2\"[^>]* HttpPort=\")80", "\\1http",
         "row 2, column HttpPort does not hold a whole number"},
        {"(Channel=\"4\"[^>]* EnableCam=\")FALSE", "\\1yes",
         "row 4, column EnableCam does not hold TRUE or FALSE"},
        {"<COLUMN Name=\"IP\"[^>]*>", "", "the column IP is missing"},
    };
    const QByteArray backup = folder.Read("Backup/" + kCameras);
    for (const auto& [pattern, replacement, reason] : mistakes) {
        SCOPED_TRACE(pattern.toStdString());
        const QByteArray good = folder.Read(kCameras);
        Replace(kCameras, pattern, replacement);
        const QByteArray edited = folder.Read(kCameras);
        NewStore();
        EXPECT_EQ(store->Load().Message(), folder.Path(kCameras) + ": " + reason + ".");
        EXPECT_EQ(folder.Read(kCameras), edited);
        folder.Write(kCameras, good);
    }
    EXPECT_EQ(folder.Read("Backup/" + kCameras), backup);
    EXPECT_THAT(QDir(folder.Path()).entryList({"*.aside-*"}), testing::IsEmpty());
}

TEST_F(SettingsStoreTest, WithBothCopiesDamagedTheDefaultsReturnAndTheLogSaysSo) {
    Start();
    folder.Write(kSystem, "<TABLE");
    folder.Write("Backup/" + kSystem, "junk");
    Start();
    EXPECT_EQ(store->System()->ServerPort, 2222);
    EXPECT_TRUE(store->System()->OverwriteDisk);
    EXPECT_EQ(folder.Read("Backup/" + kSystem + ".aside-1"), "junk");
    const QString log = SystemLog();
    EXPECT_THAT(log, Contains("XML crushes, rebuild - " + folder.Path(kSystem)));
    EXPECT_THAT(log,
                Contains(folder.Path(kSystem) +
                         " could not be used (it holds no settings table), nor could its backup copy (it "
                         "holds no settings table). Both were replaced by the defaults; what they held is "
                         "kept as " +
                         folder.Path(kSystem + ".aside-1") + " and " +
                         folder.Path("Backup/" + kSystem + ".aside-1")));
}

TEST_F(SettingsStoreTest, ASystemFileThatLostItsRowComesBackFromItsBackupCopy) {
    Start();
    ASSERT_TRUE(store->SaveSystemConfig([](system_configure& settings) { settings.SiteName = "Yard"; }));
    Replace(kSystem, "<ROW [^>]*>", "");
    Start();
    EXPECT_EQ(store->System()->SiteName, "Yard");
}

TEST_F(SettingsStoreTest, OlderFilesGainTheirMissingColumnsAndRows) {
    Start();
    ASSERT_TRUE(Rename(*store, 0, "Gate"));
    const QByteArray backup = folder.Read("Backup/" + kCameras);
    for (const char* column : {"Continuous", "EncryptKey"})
        RemoveColumn(kCameras, column);
    Replace(kCameras, "Width=\"768\"", "Width=\"50\"");
    Replace(kCameras, "<ROW Channel=\"2\"[^>]*>", "");
    for (const char* column : {"KeepVideoDays", "SendMailListSize", "ListEnable"})
        RemoveColumn(kSystem, column);
    Replace(kSystem, "<ROW ", "<ROW To=\"me@example.org\" ");
    QFile::remove(folder.Path(kContacts));

    Start();
    EXPECT_EQ(store->Camera(0)->Name, "Gate");
    EXPECT_TRUE(store->Camera(0)->Continuous);
    EXPECT_EQ(*store->Camera(1), DefaultCameraSettings(1));
    EXPECT_EQ(folder.Read(kCameras).count("<ROW "), 36);
    EXPECT_EQ(folder.Read(kCameras).count("Width=\"768\""), 2);
    EXPECT_EQ(folder.Read("Backup/" + kCameras), backup);
    EXPECT_EQ(store->System()->KeepVideoDays, 7);
    EXPECT_THAT(folder.Read(kSystem), Contains("KeepVideoDays=\"7\""));
    EXPECT_THAT(store->System()->ContactList,
                testing::ElementsAre(contact_property{.To = "me@example.org", .ListEnable = true}));
}

TEST_F(SettingsStoreTest, AFileSavedAsUtf16IsConverted) {
    Start();
    ASSERT_TRUE(Rename(*store, 0, "Tür"));
    const QByteArray utf8 = folder.Read(kCameras);
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    folder.Write(kCameras, encode(QString(utf8)));
    QFile::remove(folder.Path("Backup/" + kCameras));
    Start();
    EXPECT_EQ(store->Camera(0)->Name, "Tür");
    EXPECT_EQ(folder.Read(kCameras), utf8);
}

TEST_F(SettingsStoreTest, ASmallerEditionKeepsTheRowsOfTheLarger) {
    Start(72);
    ASSERT_TRUE(Rename(*store, 71, "Last"));
    Start(36);
    ASSERT_TRUE(Rename(*store, 0, "First"));
    Start(72);
    EXPECT_EQ(store->Camera(71)->Name, "Last");
}

TEST_F(SettingsStoreTest, SavingTheZoomWritesNothingElse) {
    Start();
    const QByteArray backup = folder.Read("Backup/" + kCameras);
    store->EditCamera(3, [](sys_camera_set& camera) { camera.FrameRate = -1; });
    const DigitalZoom zoom{true, {1, 2, 30, 40}, 2};
    ASSERT_TRUE(store->SaveChannelZoom(3, zoom));
    Start();
    EXPECT_EQ(store->Camera(3)->Zoom, zoom);
    EXPECT_EQ(store->Camera(3)->FrameRate, 30);
    EXPECT_EQ(folder.Read("Backup/" + kCameras), backup);
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsTheOldSettingsAndAFailedCopyIsLogged) {
    Start();
    Block("Backup/" + kCameras);
    EXPECT_TRUE(Rename(*store, 0, "Saved"));
    EXPECT_THAT(SystemLog(), Contains("Backup copy failed - " + folder.Path("Backup/" + kCameras)));
    Block(kCameras);
    EXPECT_FALSE(Rename(*store, 0, "Lost"));
    EXPECT_EQ(store->Camera(0)->Name, "Saved");
}

TEST_F(SettingsStoreTest, SystemSettingsSurviveARestartAndSwitchTheLogs) {
    Start();
    logs.AddLogFile(LogKind::User, folder.Path(), "User");
    ASSERT_TRUE(store->SaveSystemConfig([](system_configure& settings) {
        settings.SiteName = "Yard";
        settings.SMTPPassword = QString(41, 's');
        settings.Reboot[1] = {true, 3, 30};
        settings.ContactList = {{"a@x", "b@x", "One", "Line 1\nLine 2", true, 60, true}, {.To = "c@x"}};
        LayoutOfKind(settings.SplitList, SplitKind::Split4)->Tour = {1, "03020100"};
        settings.RTSPServer = true;
        settings.LiveFormMon = 3;
    }));
    logs.WriteLog(LogKind::User, "unwanted");
    EXPECT_FALSE(folder.Read("User.log").contains("unwanted"));
    EXPECT_THAT(folder.Read(kSystem), Contains(R"(Mon="TRUE" MonHour="3" MonMin="30")"));
    EXPECT_FALSE(folder.Read(kSystem).contains("ssss"));

    system_configure expected = *store->System();
    expected.RTSPServer = false;
    expected.LiveFormMon = 1;
    Start();
    EXPECT_EQ(*store->System(), expected);

    for (const int size : {1, 3}) {
        Replace(kSystem, "SendMailListSize=\"\\d\"", QString("SendMailListSize=\"%1\"").arg(size));
        Start();
        EXPECT_EQ(store->System()->SendMailListSize(), size);
        EXPECT_EQ(store->System()->ContactList.back().To, size == 1 ? "b@x" : "");
    }
}

TEST_F(SettingsStoreTest, ExpiredPeriodsLeaveTheFile) {
    Start();
    const FileTime now = clock.Now();
    const certain_scheduale_time brief{now, now + 1h, RecordMode::Normal};
    const certain_scheduale_time later{now + 48h, now + 72h + 5ms, RecordMode::Event};
    ASSERT_TRUE(store->SaveSchedule([&](CertainSchedules& schedules) {
        schedules[0] = {brief};
        schedules[7] = {later, brief};
    }));
    Start();
    EXPECT_THAT(store->Schedules()->at(7), testing::ElementsAre(later, brief));

    clock.Advance(1h);
    Start();
    EXPECT_THAT(store->Schedules()->at(0), testing::IsEmpty());
    EXPECT_THAT(store->Schedules()->at(7), testing::ElementsAre(later));
    EXPECT_EQ(folder.Read(kSchedule).count("<ROW "), 1);
    EXPECT_THAT(folder.Read(kSchedule),
                Contains(R"(ITEM="1" Channel="7" StartTime="2009-01-15T12:00:00.000")"));
}

TEST_F(SettingsStoreTest, DetectionsSurviveARestart) {
    Start();
    detect_info counting{.Type = DetectType::Counting, .Channel = 3, .Enable = false, .Sensitivity = 9};
    counting.Areas[2] = {1, 2, 3, 4};
    counting.Lines[9] = {5, 6, 7, 8, -1};
    counting.SizeFilter = {9, 10, 11, 12};
    counting.Actions = {{ActionType::SendMail, ""}, {ActionType::GoToPreset, "Ch=1&Start=2;"}};
    ASSERT_TRUE(store->SaveDetectConfig([&](CameraList& cameras) {
        cameras[3].Detections[counting.Type] = counting;
        cameras[3].AlarmActions[2] = {{ActionType::PlaySound, "Life=0&Method=0"}};
    }));
    const QByteArray file = folder.Read("DetectConfig.ini");
    EXPECT_TRUE(file.startsWith(
        "[SYSTEM]\r\nInputCount=1\r\nDetectCount=1\r\n[Alarm 0]\r\nChannel=3\r\nAlarmNum=2\r\n"
        "ActionCount=1\r\nActionType_0=3\r\nActionParam_0=Life=0&Method=0\r\n[Detect 0]"));
    EXPECT_THAT(file, Contains("Line9_x1=5"));
    EXPECT_EQ(folder.Read("Backup/DetectConfig.ini"), file);

    const sys_camera_set saved = *store->Camera(3);
    Start();
    EXPECT_EQ(*store->Camera(3), saved);
}

TEST_F(SettingsStoreTest, SenselessDetectionEntriesAreSkipped) {
    folder.Write(
        "DetectConfig.ini",
        "[SYSTEM]\nInputCount=2000000000\nDetectCount=3\n"
        "[Alarm 0]\nChannel=36\nAlarmNum=0\n[Alarm 1]\nChannel=0\n"
        "[Detect 0]\nChannel=0\nType=0\n[Detect 1]\nChannel=-1\nType=2\n[Detect 3]\nChannel=0\nType=3\n"
        "[Detect 2]\nChannel=0\nType=7\nAreaCount=9\nLineCount=99\nActionCount=2000000000\n"
        "ActionType_0=3\nActionParam_0=xxx\nActionType_1=2\n"
        "ActionType_2=4\nActionParam_2=first\nActionType_3=4\nActionParam_3=second\n");
    Start();
    const detect_info boundary{
        .Type = DetectType::Boundary, .Enable = false, .Actions = {{ActionType::PopUp, "first"}}};
    EXPECT_EQ(store->Camera(0)->Detections, (DetectionMap{{DetectType::Boundary, boundary}}));
    EXPECT_THAT(store->Camera(0)->AlarmActions, testing::IsEmpty());
}

TEST_F(SettingsStoreTest, ReadersSeeWholeChangesAndWritersLoseNone) {
    Start();
    constexpr int kEdits = 300;
    const auto editAndRead = [&] {
        for (int edit = 0; edit < kEdits; ++edit) {
            store->EditCamera(0, [](sys_camera_set& camera) { camera.Name = QString::number(++camera.Hue); });
            const auto camera = store->Camera(0);
            EXPECT_EQ(camera->Name.toInt(), camera->Hue);
        }
    };
    std::jthread other(editAndRead);
    editAndRead();
    other.join();
    EXPECT_EQ(store->Camera(0)->Hue, 2 * kEdits);
}

TEST_F(SettingsStoreTest, AKillDuringASaveLeavesTheOldOrTheNewSettings) {
    Start();
    for (int round = 0; round < 12; ++round) {
        const pid_t saver = fork();
        for (int count = 0; saver == 0; ++count) {
            std::ignore = store->SaveUserGroup(DefaultUserTable("secret", QString::number(count)));
            std::ignore =
                store->SaveCameraSettings([&](CameraList& all) { all[0].Hue = all[35].Hue = count; });
        }
        std::this_thread::sleep_for(round * 5ms);  // not a wait: it moves the moment of the kill
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);

        Start();
        EXPECT_EQ(store->Users()->size(), 4u);
        EXPECT_EQ(store->Camera(0)->Hue, store->Camera(35)->Hue);
        EXPECT_THAT(QDir(folder.Path()).entryList({"*.aside-*"}), testing::IsEmpty());
    }
}

TEST(ScheduleTest, PeriodsWidenTheWeeklyPlan) {
    using enum RecordMode;
    const FileTime sundayNight = At("2009-01-18 23:30:00");
    const std::array<RecordMode, 3> cases[] = {
        // plan, period, result
        {Motion, None, Motion},
        {Event, Normal, Normal},
        {Normal, MotionAndEvent, Normal},
        {None, Motion, Motion},
        {Motion, Event, MotionAndEvent},
        {Event, Motion, MotionAndEvent},
        {Event, Event, Event},
        {None, MotionAndEvent, MotionAndEvent},
    };
    for (const auto& [planned, added, result] : cases) {
        WeeklyPlan plan;
        plan.Modes[23][6] = planned;
        const CertainSchedule periods = {{sundayNight, sundayNight, added}};
        EXPECT_EQ(RecordModeAt(plan, periods, sundayNight), result);
        EXPECT_EQ(RecordModeAt(plan, periods, sundayNight + 1ms), planned);
    }
}

}  // namespace
}  // namespace kelvo::test
