#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSlider>
#include <QTableWidget>

#include "core/optolink/PtzProtocols.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"
#include "tests/ui/setup/CameraWindow.h"
#include "tests/ui/setup/SetupBar.h"
#include "ui/setup/camera/CameraEditSession.h"
#include "ui/setup/camera/TCamAdvSetForm.h"
#include "ui/setup/camera/TCameraSet.h"
#include "ui/setup/camera/pages/ConnectionGroup.h"
#include "ui/setup/camera/pages/WeekGrid.h"

namespace kelvo::test {
namespace {

using optolink::PtzCommand;

void Drag(QWidget* control, QPoint from, QPoint to) {
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    QTest::mouseMove(control, to);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to);
}

// A site that offers what the remote client does.
class ClientLikeSite : public Site {
public:
    explicit ClientLikeSite(Site& site) : site_(site) {}

    int ChannelCount() const override { return site_.ChannelCount(); }
    bool IsConnected() const override { return true; }
    const Features& GetFeatures() const override { return features_; }
    LiveSource& Live() override { return site_.Live(); }
    SettingsService& Settings() override { return site_.Settings(); }
    RecordingSource& Recordings() override { return site_.Recordings(); }
    CLogFileManager& Logs() override { return site_.Logs(); }
    User_Group CurrentUser() const override { return site_.CurrentUser(); }
    void Logout() override {}

private:
    Site& site_;
    const Features features_{.maskSetup = true, .cameraHiding = true};
};

// The camera window over real panes. The first channel has a simulated camera, which has been read.
class CameraSet : public SetupBar, protected CameraWindow {
protected:
    CameraSet() : CameraWindow(*site) {
        bar.AddPage(SetupWindow::Cameras, [this] { return MakeWindow(*site); });
        EXPECT_TRUE(WaitFor([this] { return bar.Page(SetupWindow::System); }));
        window = &Open(SetupWindow::Cameras);
        AwaitCamera();
    }

    bool Offers(const QString& page) {
        auto* tabs = Get<QTabWidget>("CameraSetupPage");
        return tabs->isTabVisible(tabs->indexOf(Get(page)));
    }
    void Shoot(const QString& name) {
        QCoreApplication::processEvents();
        Screenshot(*window, "CameraSet-" + name);
    }
    void Reconnect() {
        const qsizetype before = boxes.texts.size();
        Press("BitBtnReConnect");
        EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() > before; }));
    }
    void CloseWithoutSaving() {
        boxes.answer = QMessageBox::No;
        Click(bar, "BitBtnClose");
    }
    sys_camera_set Stored(int channel) { return Settings().StoredChannel(channel).camera; }

    // Waits for that many commands in all.
    std::vector<PtzCommand> HeadCommands(size_t count) {
        EXPECT_TRUE(WaitFor([&] { return Simulated(0)->Received<PtzCommand>().size() >= count; }));
        std::vector<PtzCommand> commands = Simulated(0)->Received<PtzCommand>();
        commands.resize(count);
        return commands;
    }
};

TEST_F(CameraSet, ShowsEditsAtOnceAndTakesThemBackWhenClosedWithoutSaving) {
    EXPECT_FALSE(window->IsModified());
    EXPECT_FALSE(Offers("TabSheetMask") || Offers("Image") || Offers("CCD"));
    ASSERT_TRUE(WaitFor([&] { return Get<QLabel>("KBytePerSecond")->text() != "0.00"; }));
    Shoot("General");

    Type(Get("Tag"), "Gate");
    Pick("Resolution", "640x480");
    const auto streams = [this](QSize size) { return grid.Pane(0).Filter()->VideoSize() == size; };
    EXPECT_TRUE(WaitFor([&] { return streams({640, 480}); }));
    EXPECT_EQ(grid.Pane(0).State().texts.caption, "Gate");

    Press("BitBtn2");
    EXPECT_EQ(Get<QLineEdit>("Tag")->text(), "Ch2");
    EXPECT_FALSE(Get("Tag")->isEnabled());
    Press("BitBtn1");
    AwaitCamera();
    EXPECT_EQ(Get<QLineEdit>("Tag")->text(), "Gate");
    EXPECT_EQ(Get<QComboBox>("Resolution")->currentText(), "640x480");

    CloseWithoutSaving();
    EXPECT_EQ(boxes.captions, QStringList{"Question"});
    EXPECT_EQ(grid.Pane(0).State().texts.caption, "Ch1");
    EXPECT_TRUE(WaitFor([&] { return Simulated(0)->Received<optolink::VideoSettings>().size() == 2; }));
    EXPECT_EQ(Simulated(0)->Received<optolink::VideoSettings>().back().size, QSize(320, 240));
}

TEST_F(CameraSet, CtrlTabStepsOverThePagesThatAreNotOffered) {
    auto* tabs = Get<QTabWidget>("CameraSetupPage");
    QStringList offered;
    for (int tab = 0; tab < tabs->count(); ++tab)
        if (tabs->isTabVisible(tab))
            offered << tabs->widget(tab)->objectName();
    ASSERT_LT(offered.size(), tabs->count());
    // The keys reach the window through the control that has them, as a user's do.
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(tabs->currentWidget(), Qt::Key_Tab, modifiers);
        return tabs->currentWidget()->objectName();
    };

    QStringList forwards{tabs->currentWidget()->objectName()};
    for (int step = 1; step < offered.size(); ++step)
        forwards << press(Qt::ControlModifier);
    EXPECT_EQ(forwards, offered);
    EXPECT_EQ(press(Qt::ControlModifier), offered.first());
    EXPECT_EQ(press(Qt::ControlModifier | Qt::ShiftModifier), offered.last());
    EXPECT_EQ(press(Qt::ControlModifier | Qt::ShiftModifier), offered[offered.size() - 2]);

    // The hidden alarm actions are skipped the same way: the motion actions stay.
    Turn("GPIO");
    auto* messages = Get<QTabWidget>("PageEventMsg");
    QTest::keyClick(messages->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(messages->currentIndex(), 0);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "GPIO");
}

TEST_F(CameraSet, ConnectsANewCameraAndRefusesBadInput) {
    Press("BitBtn_Pre");
    Press("BitBtn36");
    Press("EnableChannel");
    Reconnect();
    Type(Get("HttpPort"), "8o");
    Type(Get("HttpPort"), "70000");
    EXPECT_EQ(Get<QLineEdit>("HttpPort")->text(), "80");
    Type(Get("IP"), "sim:size=320x240");
    Reconnect();
    AwaitCamera();
    EXPECT_EQ(boxes.texts, QStringList({"The IP field is empty.", "The value is invalid",
                                        "The value is invalid", "Connect successed"}));

    Type(Get("Password"), QString(300, 'x'));
    EXPECT_EQ(Save(), "Ch 36 - The value is invalid: Password");
    EXPECT_FALSE(Stored(35).EnableCam);
    Type(Get("Password"), QString(60, 'x'));
    Type(Get("HttpPort"), "8554", Qt::Key_End);
    EXPECT_EQ(Save(), "Saved successfully");
    EXPECT_EQ(Stored(35).HttpPort, 8554);
    EXPECT_FALSE(window->IsModified());
    EXPECT_EQ(Stored(35).Password.size(), 60);
    EXPECT_TRUE(folder.Read("GeneralCamera.xml").count("sim:size=320x240") == 2);
}

TEST_F(CameraSet, AGivenUpAttemptEndsWithTheStoredLinkOnceTheAddressIsTypedBack) {
    Type(Get("IP"), "rtsp://127.0.0.1:1/none");
    Press("BitBtnReConnect");
    Get("General")->findChild<TDoing*>()->close();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("Connect Failed")) << boxes.texts[0].toStdString();

    Type(Get("IP"), Stored(0).IP);
    Save();
    AwaitCamera();
}

// A camera that cannot be linked says why, in the box and in one line of the system log. A camera that
// refuses is told of as soon as it has; one that does not answer is waited for as long as the window waits,
// though the link's first attempt gives up before.
TEST_F(CameraSet, AFailedConnectionSaysWhyOnceItIsKnown) {
    const RawListener silent;  // takes the connection and never answers
    const RtspCameras camera{{.login = "guard:right"}};
    const QString elsewhere = QUrl(camera.Url()).adjusted(QUrl::RemovePath).toString() + "/nothing";
    const QString closed = QString("rtsp://127.0.0.1:%1/cam1").arg(FreePort());
    const QString unanswered = QString("rtsp://127.0.0.1:%1/cam1").arg(silent.Port());
    const struct {
        QString address, password, why, logged;
    } cases[] = {
        {closed, "", "The camera refuses the connection",
         "Connect Failed - The camera refuses the connection"},
        {unanswered, "", "The camera does not answer", "Connect Failed - The camera does not answer"},
        {camera.Url(), "wrong", "Authorize Failed - The camera answers RTSP 401 Unauthorized", ""},
        {elsewhere, "right", "Can't Detect Type - The camera answers RTSP 404 Not Found", ""},
    };
    Type(Get("Account"), "guard");
    for (const auto& [address, password, why, logged] : cases) {
        const qsizetype before = boxes.texts.size();
        Type(Get("IP"), address);
        Type(Get("Password"), password);
        QElapsedTimer waited;
        waited.start();
        Press("BitBtnReConnect");
        ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() > before; }, 20s)) << address.toStdString();
        EXPECT_LT(waited.elapsed(), address == unanswered ? 11000 : 5000) << why.toStdString();
        if (address == unanswered) {
            EXPECT_GE(waited.elapsed(), 9500);
        }
        EXPECT_EQ(boxes.texts.back(), "Connect Failed\n\n" + why);
        EXPECT_EQ(boxes.icons.back(), QMessageBox::Warning);
        const QString line = "Ch 01 - " + (logged.isEmpty() ? why : logged) + "\r";
        EXPECT_EQ(LogCount("System", line.toUtf8()), 1) << line.toStdString();
    }
    // The link that was given up is not logged again.
    Live().Poll().PollCameraEvents();
    EXPECT_EQ(LogCount("System", "Ch 01 - Connect Failed\r"), 0);
    EXPECT_EQ(LogCount("System", "Ch 01 - Connect Failed - The camera refuses the connection"), 1);
}

// A camera that has no areas to offer, as one that reports motion itself or has not answered yet,
// leaves nothing to switch.
TEST_F(CameraSet, AreasAreSwitchedAllAtOnceOnlyWhereTheCameraHasThem) {
    Turn("ColorAndMotion");
    EXPECT_TRUE(Get("BitBtnEnable")->isEnabled() && Get("BitBtnDisable")->isEnabled());
    Press("BitBtn2");
    Press("EnableChannel");
    Turn("ColorAndMotion");
    EXPECT_FALSE(Get<QListWidget>("CheckListBox")->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(Get("BitBtnEnable")->isEnabled() || Get("BitBtnDisable")->isEnabled());
}

TEST_F(CameraSet, AttachesAChannelButNeverInACircle) {
    Press("BitBtn3");
    Press("EnableChannel");
    Pick("CameraType", "Attached");
    EXPECT_EQ(grid.Pane(2).Source(), &grid.Pane(0));
    EXPECT_FALSE(Offers("Schedual") || Offers("ColorAndMotion") || Offers("Pan_Tilt") || Offers("GPIO"));
    EXPECT_FALSE(Get("IP")->isVisible());
    Shoot("Attached");

    Press("BitBtn1");
    EXPECT_TRUE(Offers("Schedual"));
    EXPECT_EQ(Get<QComboBox>("AttachedCh")->findText("Ch3 []"), -1);
    EXPECT_EQ(Get<QComboBox>("AttachedCh")->count(), 34);
    CloseWithoutSaving();
    EXPECT_EQ(grid.Pane(2).Source(), nullptr);
}

TEST_F(CameraSet, FillsTheWeekByHeadingsAndByDragging) {
    Turn("Schedual");
    auto* week = Get<WeekGrid>("WeekGrid");
    const auto fill = [&](QPoint from, QPoint to, const char* button) {
        Drag(week, week->CellRect(from).center(), week->CellRect(to).center());
        Press(button);
    };
    fill({-1, -1}, {-1, -1}, "BitBtnMotion");
    fill({-1, 6}, {-1, 6}, "BitBtnEvent");
    fill({0, -1}, {0, -1}, "BitBtnNone");
    fill({17, 4}, {8, -1}, "BitBtnNormal");
    fill({-1, 2}, {5, 3}, "BitBtnMotionAndEvent");
    Press("BitBtnToAll");
    Press("BitBtnNormal");
    Get<QDateEdit>("CEndDateTimePicker")->setDate(QDate::currentDate().addDays(2));
    Press("CertainBitBtnAdd");
    Press("BitBtnMotionAndEvent");
    Press("CertainBitBtnAdd");
    Press("BitBtnEvent");
    Shoot("Schedule");
    Save();

    std::map<RecordMode, int> hours;
    for (const sys_camera_set last = Stored(35); const auto& hour : last.Scheduale.Modes)
        std::ranges::for_each(hour, [&](RecordMode mode) { ++hours[mode]; });
    using enum RecordMode;
    EXPECT_EQ(hours, (std::map<RecordMode, int>{{None, 7}, {Normal, 50}, {Event, 23}, {Motion, 88}}));
    EXPECT_EQ(Stored(0).Scheduale.Modes[5][6], Event);
    EXPECT_EQ(Settings().StoredChannel(0).periods.at(0).RecMode, MotionAndEvent);
    EXPECT_TRUE(Settings().StoredChannel(35).periods.empty());
}

TEST_F(CameraSet, TakesFifteenPeriodsThatLieAhead) {
    Turn("Schedual");
    const auto add = [this](int startDay, int endDay) {
        Get<QDateEdit>("CStartDateTimePicker")->setDate(QDate::currentDate().addDays(startDay));
        Get<QDateEdit>("CEndDateTimePicker")->setDate(QDate::currentDate().addDays(endDay));
        Press("CertainBitBtnAdd");
    };
    add(2, 1);
    add(-3, -2);
    for (int day = 1; day <= 16; ++day)
        add(day, day + 1);
    EXPECT_EQ(boxes.texts,
              QStringList({"Start Time is late than End Time, Please Retry",
                           "End Time was overdue, Please Retry", "Max schedule set number is 15."}));

    auto* list = Get<QTableWidget>("CertainStringGrid");
    list->selectRow(0);
    Press("CertainBitBtnDel");
    list->selectRow(0);
    Press("BitBtnNone");
    Save();
    EXPECT_EQ(list->rowCount(), 13);
    EXPECT_EQ(Settings().StoredChannel(0).periods.at(0).StartTime.Date(), QDate::currentDate().addDays(3));
    EXPECT_FALSE(window->IsModified());
}

TEST_F(CameraSet, SendsDrawnMotionAreasAtSaveEvenAfterAVisitToAnotherChannel) {
    Turn("ColorAndMotion");
    QWidget* canvas = Get("MotionImage");
    Press("BitBtnDisable");
    Drag(canvas, {3, 3}, {60, 60});
    EXPECT_FALSE(window->IsModified());

    Press("BitBtnEnable");
    const std::pair<QPoint, QPoint> drags[] = {
        {{30, 60}, {150, 180}}, {{300, 150}, {-20, 240}}, {{450, 300}, {900, 900}}};
    for (int area = 0; const auto& [from, to] : drags) {
        Get<QListWidget>("CheckListBox")->setCurrentRow(area++);
        Drag(canvas, from, to);
    }
    QTest::keyClick(Get("Sensitivity2"), Qt::Key_End);
    ASSERT_TRUE(WaitFor([&] { return !qobject_cast<CViewer*>(canvas)->PictureRect().isEmpty(); }));
    Shoot("Motion");
    Press("BitBtn2");
    Press("BitBtn1");
    AwaitCamera();
    EXPECT_TRUE(Simulated(0)->Received<MotionAreaSet>().empty());

    Save();
    ASSERT_TRUE(WaitFor([&] { return !Simulated(0)->Received<MotionAreaSet>().empty(); }));
    const MotionAreaSet areas = Simulated(0)->Received<MotionAreaSet>().back();
    EXPECT_EQ(areas[0].rect, (AreaRect{20, 40, 101, 121}));
    EXPECT_EQ(areas[1], (MotionArea{true, {0, 100, 201, 161}, 10}));
    EXPECT_EQ(areas[2].rect, (AreaRect{300, 200, 320, 240}));
}

TEST_F(CameraSet, ShowsTheControlsOfTheProtocolAndHoldsTheArrows) {
    Turn("Pan_Tilt");
    EXPECT_TRUE(Get("BitBtnAScan")->isVisible());
    EXPECT_FALSE(Get("DeviceID")->isEnabled());
    Pick("PTZProtocol", "PELCO-D");
    EXPECT_FALSE(Get("BitBtnAScan")->isVisible());
    EXPECT_TRUE(Get("DeviceID")->isEnabled());
    EXPECT_EQ(HeadCommands(1)[0].protocol, PtzProtocolBit("PELCO-D"));
    Press("BitBtnUp");
    EXPECT_EQ(HeadCommands(2)[1].operation, PtzOperation::Up);

    Pick("PTZProtocol", "24");
    Press("Continuous");
    Press("BitBtnLeft");
    EXPECT_EQ(HeadCommands(5)[3].operation, PtzOperation::StartLeft);
    EXPECT_EQ(HeadCommands(5)[4].operation, PtzOperation::Stop);
    Pick("AlarmPoint", "2");
    Pick("AlarmPointPreset", "3:East corner");
    Press("BitBtnAlarmSet");
    EXPECT_EQ(HeadCommands(6)[5],
              (PtzCommand{.operation = PtzOperation::SetAlarmPreset, .number = 3, .alarmPoint = 2}));
    Shoot("Ptz24");

    Pick("PTZProtocol", "EverFocus");
    EXPECT_FALSE(Settings().Camera(0)->Continuous);
    Shoot("PtzOsd");
}

TEST_F(CameraSet, PresetsKeepTheirNumbersAndAGapCanBeFilled) {
    Live().Camera(0).PTZControl(PtzOperation::RemovePreset, QString("2:"));
    Press("BitBtn1");
    AwaitCamera();
    Turn("Pan_Tilt");
    Shoot("Ptz");
    EXPECT_EQ(Get<QComboBox>("AlarmPointPreset")->count(), 4);

    Pick("PresetPoint", "3:East corner");
    Type(Get("PresetName"), "Yard");
    Press("BitBtnPreset");
    EXPECT_EQ(Get<QComboBox>("PresetPoint")->currentText(), "3:Yard");
    Pick("PresetPoint", "4:Rooftops");
    Press("BitBtnRemove");
    Pick("PresetPoint", "2:");
    Type(Get("PresetName"), "Gate");
    Press("BitBtnPreset");
    EXPECT_EQ(Get<QComboBox>("PresetPoint")->currentText(), "2:Gate");
    HeadCommands(6);
    Pick("PresetPoint", "5:");
    Press("BitBtnRemove");
    CloseWithoutSaving();
    using enum PtzOperation;
    EXPECT_EQ(HeadCommands(7), (std::vector<PtzCommand>{{.operation = RemovePreset, .number = 2},
                                                        {.operation = GoToPreset, .number = 3},
                                                        {.operation = SetPreset, .number = 3, .name = "Yard"},
                                                        {.operation = GoToPreset, .number = 4},
                                                        {.operation = RemovePreset, .number = 4},
                                                        {.operation = SetPreset, .number = 2, .name = "Gate"},
                                                        {.operation = RemovePreset, .number = 2}}));
}

// A preset stored with an empty name is a preset all the same; one that was removed is none.
TEST_F(CameraSet, ARevertTellsARemovedPresetFromOneWithoutAName) {
    Turn("Pan_Tilt");
    Pick("PresetPoint", "4:Rooftops");
    Press("BitBtnRemove");
    Pick("PresetPoint", "3:East corner");
    Get<QLineEdit>("PresetName")->clear();
    Press("BitBtnPreset");
    EXPECT_EQ(Save(), "Saved successfully");

    Turn("Pan_Tilt");
    Pick("PresetPoint", "4:");
    Type(Get("PresetName"), "Gate");
    Press("BitBtnPreset");
    Pick("PresetPoint", "3:");
    Press("BitBtnRemove");
    CloseWithoutSaving();
    using enum PtzOperation;
    EXPECT_EQ(HeadCommands(9), (std::vector<PtzCommand>{{.operation = GoToPreset, .number = 4},
                                                        {.operation = RemovePreset, .number = 4},
                                                        {.operation = GoToPreset, .number = 3},
                                                        {.operation = SetPreset, .number = 3},
                                                        {.operation = SetPreset, .number = 4, .name = "Gate"},
                                                        {.operation = GoToPreset, .number = 3},
                                                        {.operation = RemovePreset, .number = 3},
                                                        {.operation = SetPreset, .number = 3},
                                                        {.operation = RemovePreset, .number = 4}}));
}

TEST_F(CameraSet, CustomCommandsStandInForTheKeys) {
    PtzCommandSet commands{.TCList = {{"Dome", QStringList(20, "")}}, .CustomActions = {"Wipe"}};
    commands.TCList[0].Commands[1] = "FF 01";
    commands.TCList[0].Commands[19] = "0A";
    bool saved = false;
    Turn("Pan_Tilt");
    Settings().SavePtzCommands(commands, [&](const Status& status) { saved = bool(status); });
    ASSERT_TRUE(WaitFor([&] { return saved; }));

    Pick("PTZProtocol", "PTZ Custom Commands");
    EXPECT_FALSE(Get("BitBtnUp")->isVisible());
    Pick("ComboCmdGroup", "Dome");
    Press("BitBtnUp");
    EXPECT_EQ(HeadCommands(1)[0].bytes, "\xFF\x01");
    Pick("CustomCommand", "Wipe");
    EXPECT_EQ(HeadCommands(2)[1].bytes, "\x0A");
}

TEST_F(CameraSet, SavesOutputsAndCopiesMotionActionsToAllChannels) {
    Turn("GPIO");
    Press("OutputRadio2");
    Type(Get("OutputInterval"), "75");
    Pick("ComboBoxOutput2", "N.C.");
    Press("CheckBoxMotionSound");
    EXPECT_FALSE(Get("BtnMotionPlay")->isEnabled());
    Press("RadioButtonMotionSound2");
    EXPECT_TRUE(Get("BtnMotionPlay")->isEnabled());
    Type(Get("EditMotionSoundTimer"), "-3", Qt::Key_End);
    Press("BtnMotionMsgToAll");
    Shoot("Io");
    Save();

    // At rest in delay mode, normally closed output too: a state set there would be a pulse.
    const optolink::Outputs delayed{.mode = 1, .triggerSeconds = 60};
    EXPECT_TRUE(
        WaitFor([&] { return std::ranges::count(Simulated(0)->Received<optolink::Outputs>(), delayed); }));
    EXPECT_EQ(Stored(20).Motion,
              (event_message{.Mail = true, .Sound = true, .SoundTimer = 3, .SoundType = SoundKind::File}));
    EXPECT_TRUE(Stored(0).OutputIsNC[1]);
    EXPECT_FALSE(Stored(20).OutputIsNC[1]);
}

TEST_F(CameraSet, ARemoteSaveDropsTheEditsOfItsChannelOnly) {
    Press("BitBtn2");
    Press("EnableChannel");
    Type(Get("Tag"), "Kept");
    Press("BitBtn1");
    Type(Get("Tag"), "Lost");
    Settings().ApplyRemoteChannel(0, [](ChannelSettings& values) { values.camera.Tag = "Remote"; }, {});
    ASSERT_TRUE(WaitFor([&] { return Get<QLineEdit>("Tag")->text() == "Remote"; }));

    Save();
    EXPECT_EQ(Stored(0).Tag, "Remote");
    EXPECT_EQ(Stored(1).Tag, "Kept");
}

// Two operators' windows, each opened before the other saved: every hour, period, mask and motion area
// that one changed is stored beside what the other changed, and both windows then show both. On one value
// the later save wins.
TEST_F(CameraSet, TwoWindowsLeftOpenKeepEachOthersHoursPeriodsAndAreas) {
    using Change = CameraEditSession::Change;
    const auto run = [](const auto& call) {
        std::optional<Status> ended;
        call([&](const Status& status) { ended = status; });
        EXPECT_TRUE(WaitFor([&] { return ended.has_value(); }));
        return ended.value_or(Status::Failure("no end"));
    };
    const auto opened = [&](CameraEditSession& session) {
        EXPECT_TRUE(run([&](auto done) { session.Open(done); }));
        EXPECT_TRUE(WaitFor([&] { return session.IsCameraRead(); }));
    };
    const auto at = [](int day, int hour) {
        return FileTime::From(QDate::currentDate().addDays(day), QTime(hour, 0));
    };
    const auto period = [&](int day, RecordMode mode) {
        return certain_scheduale_time{at(day, 8), at(day, 18), mode};
    };
    using enum RecordMode;
    constexpr int kMonday = 0, kTuesday = 1;
    const struct {
        const char* name;
        Change before;
        Change mine;
        Change theirs;
        Change expected;  // over `before`
    } cases[] = {
        {"two hours of one week",
         {},
         [](auto& v) { v.camera.Scheduale.Modes[9][kMonday] = Normal; },
         [](auto& v) { v.camera.Scheduale.Modes[14][kTuesday] = Motion; },
         [](auto& v) {
             v.camera.Scheduale.Modes[9][kMonday] = Normal, v.camera.Scheduale.Modes[14][kTuesday] = Motion;
         }},
        {"one hour on both sides",
         {},
         [](auto& v) { v.camera.Scheduale.Modes[9][kMonday] = Normal; },
         [](auto& v) { v.camera.Scheduale.Modes[9][kMonday] = Event; },
         [](auto& v) { v.camera.Scheduale.Modes[9][kMonday] = Event; }},
        {"periods changed, added and removed",
         [&](auto& v) {
             v.periods = {period(1, Normal), period(2, Motion)};
         },
         [&](auto& v) { v.periods[0].RecMode = Event; },
         [&](auto& v) {
             v.periods = {period(1, Normal), period(3, Normal)};
         },
         [&](auto& v) {
             v.periods = {period(1, Event), period(3, Normal)};
         }},
        {"one period added alike on both sides",
         {},
         [&](auto& v) { v.periods.push_back(period(4, Motion)); },
         [&](auto& v) { v.periods.push_back(period(4, Motion)); },
         [&](auto& v) { v.periods = {period(4, Motion)}; }},
        {"two blocks of the motion grid",
         [](auto& v) {
             v.motionAreas[0] = v.motionAreas[1] = {true, {10, 10, 50, 50}, 5};
         },
         [](auto& v) {
             v.motionAreas[0].rect = {20, 40, 101, 121};
         },
         [](auto& v) {
             v.motionAreas[1].sensitivity = 9, v.motionAreas[2] = {true, {0, 0, 9, 9}, 5};
         },
         [](auto& v) {
             v.motionAreas[0].rect = {20, 40, 101, 121}, v.motionAreas[1].sensitivity = 9;
             v.motionAreas[2] = {true, {0, 0, 9, 9}, 5};
         }},
        {"two masks and the time around an event",
         [](auto& v) { v.camera.PreRec = 5, v.camera.PostRec = 10; },
         [](auto& v) {
             v.camera.MaskRect[0] = {true, {1, 2, 30, 40}}, v.camera.PreRec = 7;
         },
         [](auto& v) {
             v.camera.MaskRect[2] = {true, {5, 5, 60, 60}}, v.camera.PostRec = 20;
         },
         [](auto& v) {
             v.camera.MaskRect[0] = {true, {1, 2, 30, 40}}, v.camera.MaskRect[2] = {true, {5, 5, 60, 60}};
             v.camera.PreRec = 7, v.camera.PostRec = 20;
         }},
    };
    const auto shown = [](const ChannelSettings& v) {
        return std::tie(v.camera.Scheduale, v.periods, v.motionAreas, v.camera.MaskRect, v.camera.PreRec,
                        v.camera.PostRec);
    };
    for (const auto& [name, before, mine, theirs, expected] : cases) {
        SCOPED_TRACE(name);
        ChannelSettings wanted;
        {
            CameraEditSession setup(*site);
            opened(setup);
            setup.Edit([&](ChannelSettings& v) {
                v.camera.Scheduale = {}, v.periods.clear(), v.camera.MaskRect = {};
                v.motionAreas.fill({false, {}, 5});
                if (before)
                    before(v);
            });
            EXPECT_TRUE(run([&](auto done) { setup.Save(done); }));
            wanted = Settings().StoredChannel(0);
            expected(wanted);
        }
        CameraEditSession first(*site), second(*site);
        opened(first);
        opened(second);
        first.Edit(mine);
        second.Edit(theirs);
        EXPECT_TRUE(run([&](auto done) { first.Save(done); }));
        EXPECT_TRUE(run([&](auto done) { second.Save(done); }));
        // Motion areas are the camera's: they are stored once it has taken them.
        EXPECT_TRUE(WaitFor([&] { return shown(Settings().StoredChannel(0)) == shown(wanted); }));
        EXPECT_TRUE(run([&](auto done) { first.Select(0, done); }));
        EXPECT_TRUE(shown(first.Values()) == shown(wanted));
        EXPECT_TRUE(run([&](auto done) { second.Select(0, done); }));
        EXPECT_TRUE(shown(second.Values()) == shown(wanted));
        first.Close();
        second.Close();
    }
}

TEST_F(CameraSet, OffersMasksAndHidingWhereTheProgramHasThem) {
    ClientLikeSite client(*site);
    TCameraSet page(client, {.livePane = std::bind_front(&PaneGrid::Pane, &grid), .sound = sound});
    window = &page;
    page.show();
    page.Load({});
    Press("HideCam");
    ASSERT_TRUE(Offers("TabSheetMask"));
    Turn("TabSheetMask");
    Press("BtnEnableAllMask");
    Drag(Get("ImageMask"), {30, 60}, {150, 180});
    Shoot("Mask");

    page.Save([](const Status& saved) { EXPECT_TRUE(saved); });
    ASSERT_TRUE(WaitFor([&] { return !page.IsModified(); }));
    EXPECT_TRUE(Stored(0).HideCam);
    EXPECT_EQ(Stored(0).MaskRect[0], (SwitchedArea{true, {20, 40, 101, 121}}));
}

TEST_F(CameraSet, TheAdvancedDialogSwapsCornersAndReportsOnlyARealSave) {
    const auto moveTagRight = [](TCamAdvSetForm& form) {
        form.show();
        Choose(form, "TagCorner", "UR");
        QCoreApplication::processEvents();
        Screenshot(form, "CamAdvSetForm");
        Click(form, "CamAdvBitBtnOK");
    };
    TCamAdvSetForm untouched({}, folder.Path());
    untouched.accept();
    EXPECT_TRUE(boxes.texts.isEmpty());

    TCamAdvSetForm unwritable({}, folder.Path() + "/GeneralCamera.xml/below");
    moveTagRight(unwritable);
    EXPECT_TRUE(unwritable.isVisible());
    TCamAdvSetForm form({}, folder.Path());
    moveTagRight(form);
    EXPECT_EQ(boxes.captions, QStringList({"Error", "Info"}));

    std::optional<OverlayStyle> style;
    ASSERT_TRUE(LoadOverlayStyle(folder.Path(), style) && style);
    EXPECT_EQ(style->positionCode, 143);
}

TEST(CameraWebSite, IsAtTheHostAndThePortTypedWithItOrElseHttpPort) {
    const std::pair<const char*, const char*> cases[] = {
        {"rtsp://user:secret@cam.local:554/live", "http://cam.local:8080"},
        {"10.0.0.7", "http://10.0.0.7:8080"},
        {"10.0.0.7:8081", "http://10.0.0.7:8081"},
        {"file:///etc/passwd", ""},
        {"sim:", ""},
    };
    for (const auto& [address, site] : cases)
        EXPECT_EQ(CameraWebSite({.IP = address, .HttpPort = 8080}).toString(), site);
}

}  // namespace
}  // namespace kelvo::test
