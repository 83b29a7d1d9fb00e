#include <QCheckBox>
#include <QListWidget>

#include "core/optolink/PtzProtocols.h"
#include "tests/ui/remote/ClientSetup.h"
#include "tests/ui/setup/CameraWindow.h"
#include "ui/setup/camera/pages/WeekGrid.h"

namespace kelvo::test {
namespace {

// The camera window of a client, over panes that show the recorder's frames. Channels 1 and 2 have
// cameras.
class CameraSetupTest : public ClientSetup, protected CameraWindow {
protected:
    // `firstCamera` is added to the address of channel 1's camera, whose moves the recorder holds when
    // `continuous` is set.
    explicit CameraSetupTest(const QString& firstCamera = {}, bool continuous = false)
        : ClientSetup([=](TestRecorder& recorder) {
              recorder.AddCamera(1);
              recorder.Store().EditCamera(0, [&](sys_camera_set& camera) {
                  camera.IP += firstCamera;
                  camera.Continuous = continuous;
              });
          }),
          CameraWindow(site) {
        bar.AddPage(SetupWindow::Cameras, [this] { return MakeWindow(site); });
        window = &Open(SetupWindow::Cameras);
        AwaitCamera();
    }
    // Waits for the camera's head to have been told this, and returns all it was told.
    std::vector<optolink::PtzCommand> HeadCommands(const optolink::PtzCommand& last) {
        EXPECT_TRUE(WaitFor([&] {
            return std::ranges::count(recorder.Simulated(0)->Received<optolink::PtzCommand>(), last) > 0;
        }));
        return recorder.Simulated(0)->Received<optolink::PtzCommand>();
    }
    // Marks the whole week for motion recording.
    void RecordMotionAllWeek() {
        Turn("Schedual");
        auto* week = Get<WeekGrid>("WeekGrid");
        const QPoint corner = week->CellRect({-1, -1}).center();
        QTest::mousePress(week, Qt::LeftButton, {}, corner);
        QTest::mouseRelease(week, Qt::LeftButton, {}, corner);
        Press("BitBtnMotion");
    }
    sys_camera_set Recorded(int channel) { return recorder.site->Settings().StoredChannel(channel).camera; }
};

TEST_F(CameraSetupTest, SavesEveryEditedPageOfEveryChannel) {
    Type(Get("Tag"), "Gate");
    RecordMotionAllWeek();
    Press("BitBtn2");
    AwaitCamera();
    Turn("General");
    Type(Get("Tag"), "Yard");
    Turn("GPIO");
    Press("OutputRadio2");
    Type(Get("OutputInterval"), "75");
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_FALSE(window->IsModified());

    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_EQ(Recorded(0).Tag, "Gate");
    EXPECT_EQ(Recorded(1).Tag, "Yard");
    int motionHours = 0;
    for (const auto& day : Recorded(0).Scheduale.Modes)
        motionHours += int(std::ranges::count(day, RecordMode::Motion));
    EXPECT_EQ(motionHours, 168);
    // The output mode lives in the camera; the recorder's record says what it was told.
    EXPECT_EQ(Recorded(1).OutputMode, 1);
    EXPECT_EQ(Recorded(1).OutputInterval, 60);
    EXPECT_TRUE(WaitFor([&] {
        const auto told = recorder.Simulated(1)->Received<optolink::Outputs>();
        return !told.empty() && told.back().mode == 1 && told.back().triggerSeconds == 60;
    }));
}

TEST_F(CameraSetupTest, ATagShowsAtOnceAndClosingWithoutSavingTakesItBack) {
    Type(Get("Tag"), "Gate");
    Screenshot(*window, "ClientCameraSet");
    EXPECT_EQ(Settings().Camera(0)->Tag, "Gate");
    EXPECT_EQ(grid.Pane(0).State().texts.caption, "Gate");
    CloseWithoutSaving();
    EXPECT_EQ(grid.Pane(0).State().texts.caption, "Ch1");
    EXPECT_EQ(Recorded(0).Tag, "Ch1");
    EXPECT_EQ(Settings().Camera(0)->Tag, "Ch1");
}

// What the client has not edited is not sent back as it was: another's change to it stays.
TEST_F(CameraSetupTest, ASaveLeavesWhatWasNotEditedAsTheRecorderHasIt) {
    Type(Get("Tag"), "Edited");
    Press("BitBtn2");
    AwaitCamera();
    recorder.Store().EditCamera(
        0, [](sys_camera_set& camera) { camera.Scheduale.Modes[5][3] = RecordMode::Event; });
    Press("BitBtn1");
    AwaitCamera();
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(Recorded(0).Tag, "Edited");
    EXPECT_EQ(Recorded(0).Scheduale.Modes[5][3], RecordMode::Event);
}

// The recorder stores a link that a client opens, so a revert must send the old one back.
TEST_F(CameraSetupTest, ALinkThatWasTriedIsTakenBackUnlessItIsSaved) {
    for (const bool save : {false, true}) {
        if (save)
            window = &Open(SetupWindow::Cameras);
        Press("BitBtn3");
        Press("EnableChannel");
        Type(Get("IP"), "sim:size=320x240");
        const qsizetype before = boxes.texts.size();
        Press("BitBtnReConnect");
        ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() > before; }));
        EXPECT_EQ(boxes.texts.last(), "Connect successed");
        EXPECT_EQ(Recorded(2).IP, "sim:size=320x240");
        EXPECT_TRUE(window->IsModified());

        if (save) {
            EXPECT_EQ(Save(), "Saved successfully");
        } else {
            CloseWithoutSaving();
            EXPECT_TRUE(WaitFor([&] { return Recorded(2).IP.isEmpty(); }));
            EXPECT_FALSE(Recorded(2).EnableCam);
        }
    }
    EXPECT_FALSE(window->IsModified());
    ASSERT_TRUE(recorder.Store().Load());
    EXPECT_TRUE(Recorded(2).EnableCam);
    EXPECT_EQ(Recorded(2).IP, "sim:size=320x240");
}

// What the camera offers is read again once an attempt to link it has ended, so that a link that failed
// and then held shows the new camera's lists.
TEST_F(CameraSetupTest, ALinkThatHoldsAfterOneThatFailedOffersTheCamerasChoices) {
    Press("BitBtn3");
    Press("EnableChannel");
    const auto tryLink = [&](const QString& address) {
        Type(Get("IP"), address);
        const qsizetype before = boxes.texts.size();
        Press("BitBtnReConnect");
        EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() > before; }));
        return boxes.texts.last();
    };
    // The client learns only the link's status from the recorder.
    EXPECT_EQ(tryLink("sim:size=320x240&login=root:hunter2"), "Connect Failed\n\nAuthorize Failed");
    EXPECT_EQ(tryLink("sim:size=320x240"), "Connect successed");
    for (const char* name : {"Resolution", "Quality", "VideoFormat", "FrameRate"}) {
        auto* list = Get<QComboBox>(name);
        EXPECT_TRUE(WaitFor([&] { return list->isEnabled() && list->count() > 0; })) << name;
    }
}

// No request sets an output's contact, so the client shows it as the recorder tells it, and offers no
// change of it.
TEST_F(CameraSetupTest, AnOutputsContactShowsAsTheRecorderHoldsItAndIsNotOffered) {
    ASSERT_TRUE(Outcome([&](auto done) {
        recorder.site->Settings().SaveChannels(
            {{0, [](ChannelSettings& settings) { settings.camera.OutputIsNC[1] = true; }}}, done);
    }));
    client.cameras.ReadOutputs(0);  // as a load of the channel does
    Turn("GPIO");
    auto* second = Get<QComboBox>("ComboBoxOutput2");
    EXPECT_TRUE(WaitFor([&] { return second->currentText() == "N.C."; }));
    for (const char* name : {"ComboBoxOutput1", "ComboBoxOutput2", "ComboBoxOutput3", "ComboBoxOutput4"}) {
        auto* list = Get<QComboBox>(name);
        EXPECT_FALSE(list->isEnabled()) << name;
        EXPECT_EQ(list->count(), 2) << name;
        EXPECT_EQ(list->currentText(), list == second ? "N.C." : "N.O.") << name;
    }
    Screenshot(*window, "ClientCameraSetIo");
}

// What the camera offers comes from the recorder, which asks it.
TEST_F(CameraSetupTest, ThePagesOfferWhatTheRecordersCameraHas) {
    Turn("ColorAndMotion");
    auto* areas = Get<QListWidget>("CheckListBox");
    EXPECT_TRUE(WaitFor([&] { return areas->isEnabled(); }));
    EXPECT_EQ(areas->count(), 3);
    EXPECT_TRUE(areas->item(2)->flags() & Qt::ItemIsEnabled);

    Turn("Pan_Tilt");
    EXPECT_TRUE(Get("BitBtnAScan")->isVisible());
    auto* protocols = Get<QComboBox>("PTZProtocol");
    ASSERT_GE(protocols->findText("PELCO-D"), 0);
    protocols->setCurrentIndex(protocols->findText("PELCO-D"));
    emit protocols->activated(protocols->currentIndex());
    EXPECT_FALSE(Get("BitBtnAScan")->isVisible());
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_TRUE(WaitFor([&] { return protocols->currentText() == "PELCO-D"; }));
    EXPECT_EQ(Recorded(0).PTZProtocol, Settings().StoredChannel(0).camera.PTZProtocol);
}

TEST_F(CameraSetupTest, AnAlarmPointsPresetReachesTheCameraAndIsTakenBackUnsaved) {
    Turn("Pan_Tilt");
    Pick("PTZProtocol", "24");
    Pick("AlarmPoint", "2");
    Pick("AlarmPointPreset", "3:East corner");
    Press("BitBtnAlarmSet");
    using optolink::PtzCommand;
    HeadCommands({.operation = PtzOperation::SetAlarmPreset, .number = 3, .alarmPoint = 2});

    CloseWithoutSaving();
    HeadCommands({.operation = PtzOperation::SetAlarmPreset,
                  .number = Recorded(0).AlarmPointPreset[2],
                  .alarmPoint = 2});
    EXPECT_EQ(Recorded(0).AlarmPointPreset[2], 0);
}

// Its head moves while a key is held, which the row of its protocol does not say; the recorder has been
// set to hold its moves.
class HoldingCameraSetupTest : public CameraSetupTest {
protected:
    HoldingCameraSetupTest() : CameraSetupTest("&hold=1", true) {}
};

TEST_F(HoldingCameraSetupTest, AnArrowHeldDownMovesTheCameraUntilItIsLetGo) {
    Turn("Pan_Tilt");
    ASSERT_EQ(Get<QComboBox>("PTZProtocol")->currentText(), "PTZ");
    ASSERT_TRUE(Get<QCheckBox>("Continuous")->isVisible());
    ASSERT_TRUE(Get<QCheckBox>("Continuous")->isChecked());
    Press("BitBtnLeft");
    const std::vector<optolink::PtzCommand> told = HeadCommands({.operation = PtzOperation::Stop});
    ASSERT_GE(told.size(), 2U);
    EXPECT_EQ(told[told.size() - 2].operation, PtzOperation::StartLeft);

    Press("Continuous");
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_TRUE(WaitFor([&] { return !Recorded(0).Continuous; }));
}

TEST_F(CameraSetupTest, AHeadWhoseRowHoldsNoMovesIsOfferedNoContinuousMoves) {
    Turn("Pan_Tilt");
    ASSERT_EQ(Get<QComboBox>("PTZProtocol")->currentText(), "PTZ");
    EXPECT_FALSE(Get<QCheckBox>("Continuous")->isVisible());
    Pick("PTZProtocol", "24");
    EXPECT_TRUE(Get<QCheckBox>("Continuous")->isVisible());
}

}  // namespace
}  // namespace kelvo::test
