#include <QRegularExpression>

#include "core/optolink/EventFrames.h"
#include "core/platform/Autostart.h"
#include "core/site/PtzRouting.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/FakeClock.h"

namespace kelvo::test {
namespace {

using optolink::PtzCommand;
using testing::ElementsAre;

TEST(OverloadWatch, ActsAtOnceButSpeaksOnlyAtTheThirdMeasurement) {
    const std::tuple<int, bool, std::optional<Text>> steps[] = {
        {98, true, {}}, {89, false, {}}, {97, false, {}},
        {98, true, {}}, {98, true, {}},  {98, true, Text::DisplayOverloaded},
        {99, true, {}}, {90, true, {}},  {89, false, Text::DisplayRecovered},
    };
    OverloadWatch watch;
    for (const auto& [load, overloaded, news] : steps) {
        EXPECT_EQ(watch.Measure(load), news);
        EXPECT_EQ(watch.IsOverloaded(), overloaded);
    }
}

TEST(RebootSchedule, ATimeThatHasJustPassedWaitsAWeek) {
    RebootPlan mondays{};
    EXPECT_EQ(ComputeNextReboot(mondays, At("2009-01-12 02:00:00")), std::nullopt);
    mondays[1] = {true, 3, 0};
    EXPECT_EQ(ComputeNextReboot(mondays, At("2009-01-12 02:59:59")), At("2009-01-12 03:00:00"));
    EXPECT_EQ(ComputeNextReboot(mondays, At("2009-01-12 03:00:30")), At("2009-01-19 03:00:00"));
}

TEST(PeopleCounter, LogsTwiceAnHourIntoTheFileOfTheDay) {
    const TempFolder folder;
    FakeClock clock(At("2009-01-13 23:00:00"));
    CLogFileManager logs(clock);
    std::optional<PeopleCounter> counter(std::in_place, folder.Path(), logs, clock);
    int in = 0;
    for (const char* time : {"13 23:29:59", "13 23:30:00", "13 23:30:59", "13 23:31:00", "13 23:59:29",
                             "13 23:59:30", "13 23:59:59", "14 00:00:00"}) {
        clock.Set(At(QString("2009-01-") + time));
        counter->UpdatePeopleCount(1, ++in, 0);
        counter->Step();
    }
    counter->UpdatePeopleCount(1, -1, -1);
    counter->UpdatePeopleCount(2, 0, 7);
    counter.reset();

    const auto lines = [&](const QString& day) {
        const QString log = folder.Read("History_Log/PeopleCounting/" + day + "/P_Counting_" + day + ".log");
        QStringList found;
        for (const auto& match : QRegularExpression(R"(System_Restart|Ch \d\d - [^\r\n]*)").globalMatch(log))
            found.append(match.captured().trimmed());
        return found;
    };
    EXPECT_THAT(lines("2009_01_13"),
                ElementsAre("System_Restart", "Ch 02 - Counting_In: 2", "Ch 02 - Counting_In: 6"));
    EXPECT_THAT(lines("2009_01_14"), ElementsAre("Ch 02 - Counting_Reset", "Ch 03 - Counting_Out: 7"));
}

TEST(Supervisor, StoresTheLastPicturesBeforeItReboots) {
    FakeClock clock(At("2009-01-12 02:59:58"));
    std::atomic<int> storedAtReboot = -1;
    TestRecorder recorder(clock);
    const auto reboot = [&] {
        storedAtReboot = recorder.site->Storage().HasRecord(0, clock.Now().Date());
        return Status::Failure("Not today");
    };
    recorder.Store().EditSystem([](system_configure& system) {
        system.SchReboot = true;
        system.Reboot[1] = {true, 3, 0};
    });
    recorder.site->StartServices();
    Supervisor supervisor(*recorder.site, recorder.Live(), recorder.folder.Path(),
                          {[] { return 99.f; }, reboot}, clock);
    recorder.Live().SetManualRecording(true);
    recorder.Send(0, StreamInfo{.width = 320, .height = 240}.ToFrame(clock.Now()));
    recorder.Send(0, FrameFactor::CreateFrame(FrameType::Key, clock.Now(), AsBytes("picture")));

    for (int pass = 0; pass < 11; ++pass, clock.Advance(1s))
        supervisor.Supervise();
    EXPECT_TRUE(recorder.Live().IsDisplayOverloaded());
    EXPECT_EQ(recorder.LogCount("System", "Memory overloading - Display I frame only"), 1);
    ASSERT_TRUE(WaitFor([&] { return recorder.LogCount("System", "Not today") == 1; }));
    EXPECT_EQ(storedAtReboot, 1);

    const Autostart once("Kelvo Vault by Schedule");
    EXPECT_TRUE(once.IsEnabled());
    TestRecorder().Start();
    EXPECT_FALSE(once.IsEnabled());
}

PtzCommandSet TwoGroups() {
    PtzCommandSet set{.TCList = {{"Dome"}, {"Mast"}}, .CustomActions = {"Wiper"}};
    for (TC_Info& group : set.TCList)
        group.Commands.resize(set.ActionNames().size());
    QStringList& mast = set.TCList[1].Commands;
    mast[set.ActionNames().indexOf("HOME")] = "00";
    mast[set.ActionNames().indexOf("AUTO PATROL")] = "FF 01";
    mast.back() = "0A";
    return set;
}

TEST(PtzCommands, SurviveTheirFileWhichRefusesNamesItCannotHold) {
    const TempFolder folder;
    ASSERT_TRUE(SaveTCConfig(folder.Path(), TwoGroups()));
    for (const PtzCommandSet& bad : {PtzCommandSet{.CustomActions = {"home"}},
                                     {.CustomActions = {"a=b"}},
                                     {.TCList = {{"Custom TC"}}},
                                     {.TCList = {{"a]"}}}})
        EXPECT_FALSE(SaveTCConfig(folder.Path(), bad));
    ASSERT_TRUE(WriteDefaultTCConfig(folder.Path()));
    EXPECT_EQ(LoadTCConfig(folder.Path()), TwoGroups());
}

TEST(PtzCommands, ReplaceTheOperationsOfAChannelThatChoseAGroup) {
    TestRecorder recorder;
    recorder.AddCamera(0);
    recorder.Start();
    bool saved = false;
    recorder.site->Settings().SavePtzCommands(TwoGroups(),
                                              [&](const Status& status) { saved = bool(status); });
    ASSERT_TRUE(WaitFor([&] { return saved; }));

    CCamera& camera = recorder.Live().Camera(0);
    const PtzCommandSet set = *recorder.site->Settings().PtzCommands();
    const sys_camera_set mast{.UsePTZ = true, .PTZType = 2};
    SendPtzOperation(camera, mast, set, PtzOperation::CentreOn);
    SendPtzOperation(camera, mast, set, PtzOperation::Up);
    SendCustomAction(camera, mast, set, "Unknown");
    SendCustomAction(camera, {.PTZType = 0}, set, "Wiper");
    SendCustomAction(camera, mast, set, "Wiper");
    SendPtzOperation(camera, {.UsePTZ = true, .PTZType = 3}, set, PtzOperation::Left);
    // The patrol in the camera's own protocol takes the head from a held move, whose stop then ends nothing.
    const uint64_t held = camera.PTZControl(PtzOperation::StartUp);
    recorder.Store().EditCamera(0, [](sys_camera_set& settings) {
        settings.UsePTZ = settings.PatrolTimer = true;
        settings.PTZType = 2;
    });

    const auto received = [&] { return recorder.Simulated(0)->Received<PtzCommand>(); };
    ASSERT_TRUE(WaitFor([&] { return received().size() >= 4; }));
    EXPECT_THAT(received(), ElementsAre(PtzCommand{.operation = PtzOperation::Custom, .bytes = "\x0A"},
                                        PtzCommand{.operation = PtzOperation::Left},
                                        PtzCommand{.operation = PtzOperation::StartUp},
                                        PtzCommand{.operation = PtzOperation::Custom, .bytes = "\xFF\x01"}));
    EXPECT_FALSE(camera.StopMove(held));
}

}  // namespace
}  // namespace kelvo::test
