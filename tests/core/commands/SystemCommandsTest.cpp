#include "core/commands/SystemBlocks.h"
#include "core/site/SettingsChecks.h"
#include "tests/core/commands/FaultyLine.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

class SystemCommandsTest : public testing::Test {
protected:
    SystemCommandsTest() { recorder.Start(); }

    Status Save(SettingsService::SystemEdit edit) {
        return Outcome([&](auto done) { client.system.Save(edit, done); });
    }

    RemoteRecorder recorder;
    RecorderClient client;
};

QByteArray ValuesOf(const auto& block) {
    return EncodeCommand(CommandKind::Answer, "", block).mid(3);
}

TEST(SystemBlocksTest, NumbersAndTextsTravelInTheirPlaces) {
    system_configure system{.SiteName = "N",
                            .SiteLocation = "L",
                            .ServerPort = 4,
                            .HTTPServerPort = 6,
                            .RTSPPort = 8,
                            .SystemLog = false,
                            .MotionLog = false,
                            .SwitchInterval = 13,
                            .HideInterval = 14,
                            .DateFormat = 22,
                            .AutoLogout = 20,
                            .MonitorCount = 23,
                            .LiveFormMon = 24,
                            .PlayBackMon = 25,
                            .EMapMon = 26,
                            .MultipleLiveMon = 27,
                            .OverwriteDisk = false,
                            .SMTPServerHost = "h",
                            .Port = 25,
                            .SMTPSSL = true,
                            .SMTPAccount = "a",
                            .SMTPPassword = "p",
                            .ContactList = {{"f", "t", "s", "c", true, 9, false}},
                            .UserID = "u",
                            .SpareText = "S"};
    system.Reboot[0] = {true, 1, 2};
    system.Reboot[6] = {false, 3, 4};
    system.KeepVideoDaysEnable = true;
    system.KeepVideoDays = 9;

    // The days to keep are not among the general settings' 37 values.
    EXPECT_EQ(ValuesOf(SystemSetBlock{system}),
              QByteArray::fromHex("010000004e 010000004c 00 04000000 00 06000000 00 08000000 00000000"
                                  "0d000000 0e000000 0000000000 14000000 0100000053 16000000 17000000"
                                  "18000000 19000000 1a000000 1b000000 00000000000000000000"));
    EXPECT_EQ(ValuesOf(KeepDaysBlock{system}), QByteArray::fromHex("01 09000000"));
    EXPECT_EQ(ValuesOf(MonitorBlock{system}), QByteArray::fromHex("17000000 18000000 19000000 1a000000"));
    EXPECT_EQ(ValuesOf(RebootBlock{system}),
              QByteArray::fromHex("01000000" + QByteArray(40, '0') + "03000000 02000000" +
                                  QByteArray(40, '0') + "04000000 01000000000000"));
    EXPECT_EQ(ValuesOf(EmailBlock{system}),
              QByteArray::fromHex("00 01 0100000075 0100000068 00 01 0100000061 0100000070 19000000 01000000"
                                  "0100000066 0100000074 0100000073 0100000063 01 09000000 00"));
    EXPECT_EQ(ValuesOf(DiskBlock{{{true, 1, 2, 3, 4, "/v", {3, 5}}}}),
              QByteArray::fromHex("7501000000 6201 690100000000000000 690200000000000000 690300000000000000"
                                  "690400000000000000 73020000002f76 7502000000 7503000000 7505000000"));
}

TEST(SystemBlocksTest, SwitchesTravelInTheirPlaces) {
    using S = system_configure;
    const std::pair<int, bool S::*> places[] = {
        {8, &S::WebServer},         {13, &S::HTTPServer},   {18, &S::RTSPServer},
        {23, &S::SystemLog},        {24, &S::SensorLog},    {25, &S::MotionLog},
        {26, &S::UserLog},          {35, &S::KBLock},       {36, &S::SchReboot},
        {37, &S::UseEmail},         {38, &S::AutoRun},      {39, &S::OverwriteDisk},
        {72, &S::LoginLive},        {73, &S::MinLive},      {74, &S::AutoOpenEnable},
        {75, &S::AutoOpenPlayback}, {76, &S::AutoOpenEmap}, {77, &S::AutoOpenMultiLive},
        {78, &S::FullScreen},       {79, &S::AutoTurn},     {80, &S::FullScreen2},
        {81, &S::AutoTurn2},
    };
    for (const auto& [offset, field] : places) {
        QByteArray values(82, 0);
        values[offset] = 1;
        SystemSetBlock block;
        ASSERT_TRUE(DecodeCommand(AsBytes(RawRequest(Command::SetSystemSet, values)), block));
        EXPECT_TRUE(block.system.*field) << offset;
    }
}

TEST_F(SystemCommandsTest, ARemoteSaveIsStoredShownAndLoggedAndKeepsWhatItDidNotEdit) {
    recorder.Connect(client);
    const SignalCount replaced(recorder.site->Settings(), &SettingsService::SystemReplaced);
    // Of this the client has heard nothing.
    recorder.Store().EditSystem([](system_configure& system) { system.SMTPServerHost = "mail.example"; });

    client.system.Save([](system_configure& system) { system.SiteLocation = "North"; }, {});
    ASSERT_TRUE(Save([](system_configure& system) {
        system.SiteName = "Depot";
        system.RTSPServer = true;
        system.Reboot[2] = {true, 3, 30};
        system.ContactList = {{.To = "guard@example", .SendInterval = 60, .ListEnable = true}};
    }));
    EXPECT_EQ(client.system.System()->SiteName, "Depot");
    EXPECT_FALSE(recorder.Store().System()->RTSPServer);
    EXPECT_GT(replaced.count, 0);
    EXPECT_EQ(recorder.LogCount("Server", "User: admin CH: 0 Command: AckSetEmailProperty"), 1);
    EXPECT_EQ(recorder.LogCount("Server", "AckSetMultiMonitor"), 0);

    ASSERT_TRUE(recorder.Store().Load());
    const auto stored = recorder.Store().System();
    EXPECT_EQ(stored->SiteName, "Depot");
    EXPECT_EQ(stored->SiteLocation, "North");
    EXPECT_EQ(stored->SMTPServerHost, "mail.example");
    EXPECT_EQ(stored->Reboot[2], (RebootTime{true, 3, 30}));
    EXPECT_EQ(stored->ContactList.at(0).To, "guard@example");
}

// Peers that read the general settings take exactly their 37 values and refuse anything behind them.
TEST_F(SystemCommandsTest, TheGeneralSettingsAreExactlyTheirValuesWhateverTheDaysToKeep) {
    recorder.Store().EditSystem([](system_configure& system) {
        system.SiteName = system.SiteLocation = system.SpareText = "";
        system.KeepVideoDaysEnable = true;
        system.KeepVideoDays = 30;
    });
    const QByteArray expected = ValuesOf(SystemSetBlock{*recorder.Store().System()});
    ASSERT_EQ(expected.size(), 22 + 12 * 4 + 3 * 4);

    RawClient raw(recorder.LoginOf());
    EXPECT_EQ(raw.Ask(Command::GetSystemSet), expected);
    EXPECT_EQ(raw.Ask(Command::ServerReqRefreshSystemSet), expected);

    // A write of the 37 values alone is carried out and leaves the days as they are.
    system_configure edited = *recorder.Store().System();
    edited.SiteName = "Depot";
    raw.Send(RawRequest(Command::SetSystemSet, ValuesOf(SystemSetBlock{edited})));
    EXPECT_EQ(raw.NextValues("AckSetSystemSet"), "");
    EXPECT_EQ(recorder.Store().System()->SiteName, "Depot");
    EXPECT_EQ(recorder.Store().System()->KeepVideoDays, 30);
}

TEST_F(SystemCommandsTest, TheDaysToKeepAreReadAndSavedApartAndPutInForceAtOnce) {
    recorder.AddUser("viewer", {});
    recorder.Connect(client);
    RawClient raw(recorder.LoginOf());
    EXPECT_EQ(raw.Ask(Command::GetKeepVideoDays), QByteArray::fromHex("00 00000000"));

    ASSERT_TRUE(Outcome([&](auto done) { client.system.SaveKeepDays(true, 12, done); }));
    EXPECT_TRUE(client.system.System()->KeepVideoDaysEnable);
    EXPECT_EQ(client.system.System()->KeepVideoDays, 12);
    EXPECT_EQ(recorder.site->Storage().KeepDays(), 12);
    EXPECT_EQ(recorder.LogCount("Server", "User: admin CH: 0 Command: AckSetKeepVideoDays"), 1);
    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_TRUE(recorder.Store().System()->KeepVideoDaysEnable);
    EXPECT_EQ(recorder.Store().System()->KeepVideoDays, 12);
    EXPECT_EQ(raw.Ask(Command::GetKeepVideoDays), QByteArray::fromHex("01 0c000000"));

    // Refused without an answer: a user without Setting, and days that no page can mean.
    RawClient viewer(recorder.LoginOf("viewer"));
    viewer.Send(RawRequest(Command::SetKeepVideoDays, QByteArray::fromHex("01 05000000")));
    EXPECT_EQ(viewer.Answers(), QStringList());
    for (const int32_t days : {-1, kMostKeepVideoDays + 1, std::numeric_limits<int32_t>::min()}) {
        system_configure odd = *recorder.Store().System();
        odd.KeepVideoDays = days;
        raw.Send({Command::SetKeepVideoDays, KeepDaysBlock{odd}});
        EXPECT_EQ(raw.Answers(), QStringList()) << days;
    }
    EXPECT_EQ(recorder.Store().System()->KeepVideoDays, 12);
    EXPECT_EQ(recorder.site->Storage().KeepDays(), 12);

    // Switched off, the store keeps everything again.
    ASSERT_TRUE(Outcome([&](auto done) { client.system.SaveKeepDays(false, 12, done); }));
    EXPECT_FALSE(recorder.Store().System()->KeepVideoDaysEnable);
    EXPECT_EQ(recorder.site->Storage().KeepDays(), 0);
}

TEST_F(SystemCommandsTest, AReadShowsTheWriteBeforeItAndABadWriteChangesNothing) {
    RawClient raw(recorder.LoginOf());
    raw.Send({Command::SetDateFormat, int32_t(3)});
    raw.Send(Command::GetDateFormat);
    EXPECT_EQ(raw.NextValues("AckSetDateFormat"), "");
    EXPECT_EQ(raw.NextValues("AckDateFormat"), QByteArray::fromHex("03000000"));

    const system_configure before = *recorder.Store().System();
    system_configure edited = before;
    edited.SiteName = "Half";
    edited.Reboot[0] = {true, 24, 0};
    raw.Send(Request(Command::SetSystemSet, SystemSetBlock{edited}).Payload().chopped(1));
    raw.Send({Command::SetSchedualReboot, RebootBlock{edited}});
    raw.Send({Command::SetDateFormat, int32_t(5)});
    edited.ServerPort = 70000;
    raw.Send({Command::SetSystemSet, SystemSetBlock{edited}});
    raw.Send(Command::SetDiskInformation);
    raw.Send(EncodeCommand(CommandKind::Get, "getsystemset"));
    EXPECT_EQ(raw.Answers(), QStringList());
    EXPECT_TRUE(*recorder.Store().System() == before);
}

TEST_F(SystemCommandsTest, RequestsDoNotPileUpBehindAStalledDisk) {
    RawClient flooder(recorder.LoginOf());
    RawClient other(recorder.LoginOf());
    SignalCount received(recorder.site->Server(), &StreamingServer::CommandReceived);
    std::promise<void> resume;
    recorder.site->Settings().ApplyRemoteSystem(
        [resumed = resume.get_future().share()](system_configure&) { resumed.wait(); }, {});

    for (int sent = 1; sent <= NetCommandFP::kMaxOpenRequests + 10; ++sent) {
        flooder.Send(Command::GetMultiMonitor);
        EXPECT_TRUE(WaitFor([&] { return received.count == sent; }));
    }
    other.Ask(Command::GetMaxChannels);
    resume.set_value();

    for (int answer = 0; answer < NetCommandFP::kMaxOpenRequests; ++answer)
        flooder.NextValues("AckMultiMonitor");
    EXPECT_EQ(flooder.Answers(), QStringList());
}

TEST_F(SystemCommandsTest, ANewPortIsAcknowledgedBeforeTheServerMoves) {
    recorder.Connect(client);
    recorder.port = FreePort();
    EXPECT_TRUE(Save([port = recorder.port](system_configure& system) { system.ServerPort = port; }));
    EXPECT_TRUE(WaitFor([&] { return !client.control.IsConnected(); }));
    EXPECT_FALSE(Save([](system_configure& system) { system.SiteName = "Nobody hears this"; }));
    recorder.Connect(client);
}

// A block whose acknowledgement was lost may have been saved, and the blocks behind it go all the same.
TEST_F(SystemCommandsTest, ASaveBehindALostAcknowledgementSaysItMayHaveBeenMade) {
    FaultyLine line(recorder.port);
    RecorderClient remote(2s);
    recorder.Connect(remote, "admin", line.Port());
    const QString lookAgain =
        "\nClose the system set-up without saving and open it again to see what the recorder holds.";
    const struct {
        std::string_view lost;
        const char* siteName;
    } cases[] = {{"AckSetSystemSet", "Depot"}, {"AckSetEmailProperty", "Yard"}};
    int lostSoFar = 0;
    for (const auto& [lost, siteName] : cases) {
        line.Lose(lost);
        const Status saved = Outcome([&](auto done) {
            remote.system.Save(
                [&](system_configure& system) {
                    system.SiteName = siteName;
                    system.SMTPServerHost = siteName;
                },
                done);
        });
        EXPECT_TRUE(saved.IsUnconfirmed()) << lost;
        EXPECT_EQ(
            saved.Message(),
            "The system settings may have been saved, but the recorder has not confirmed it." + lookAgain);
        EXPECT_EQ(line.Lost(), ++lostSoFar) << lost;
        EXPECT_EQ(recorder.Store().System()->SiteName, siteName);
        EXPECT_EQ(recorder.Store().System()->SMTPServerHost, siteName);
    }
    // The days to keep travel alone, and are told of in the same way.
    line.Lose("AckSetKeepVideoDays");
    const Status days = Outcome([&](auto done) { remote.system.SaveKeepDays(true, 9, done); });
    EXPECT_TRUE(days.IsUnconfirmed());
    EXPECT_EQ(days.Message(),
              "The days to keep may have been saved, but the recorder has not confirmed it.\nClose the disk "
              "set-up without saving and open it again to see what the recorder holds.");
    EXPECT_EQ(recorder.Store().System()->KeepVideoDays, 9);

    // A save that sent nothing says so.
    remote.control.Disconnect();
    const Status unsent = Outcome([&](auto done) {
        remote.system.Save([](system_configure& system) { system.SiteName = "-"; }, done);
    });
    EXPECT_FALSE(unsent.IsUnconfirmed());
    EXPECT_EQ(unsent.Message(), "The system settings were not saved: the recorder did not answer.");
    const Status daysUnsent = Outcome([&](auto done) { remote.system.SaveKeepDays(false, 9, done); });
    EXPECT_EQ(daysUnsent.Message(), "The days to keep were not saved: the recorder did not answer.");
}

TEST_F(SystemCommandsTest, TheOperatorsSaveReachesAClientOnceAndIsForgottenWithTheRecorder) {
    recorder.AddUser("viewer", {});
    recorder.Connect(client, "viewer");
    const SignalCount replaced(client.system, &SystemClient::Replaced);
    ASSERT_TRUE(Outcome([&](auto done) {
        recorder.site->Settings().SaveSystem([](system_configure& system) { system.DateFormat = 2; }, done);
    }));
    EXPECT_TRUE(WaitFor([&] { return client.system.System()->DateFormat == 2; }));

    std::optional<std::vector<FolderInfo>> folders;
    client.system.LoadFolders([&](const auto& answer) { folders = answer; });
    ASSERT_TRUE(WaitFor([&] { return folders.has_value(); }));
    EXPECT_TRUE(SameFolders(*folders, recorder.site->Storage().GetDiskInformation()));
    EXPECT_EQ(replaced.count, 1);

    client.control.Disconnect();
    EXPECT_EQ(client.system.System()->DateFormat, 0);
}

}  // namespace
}  // namespace kelvo::test
