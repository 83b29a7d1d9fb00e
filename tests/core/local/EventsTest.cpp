#include "core/optolink/EventFrames.h"
#include "tests/core/local/TestRecorder.h"

namespace kelvo::test {
namespace {

using namespace optolink;
using testing::ElementsAre;

class Events : public testing::Test {
protected:
    void Start() {
        recorder.Start();
        LocalLive* live = &recorder.Live();
        QObject::connect(
            live, &LiveSource::AlertDue,
            [this](const ChannelEvent&, const event_message& actions) { alerts.push_back(actions); });
        QObject::connect(live, &LiveSource::OverlayChanged,
                         [this](int, const OSDParam& change) { overlay.Apply(change); });
        QObject::connect(&live->Events(), &EventHandler::MailDue,
                         [this](int, FileTime, const QString& text) { mails.append(text); });
    }

    std::vector<event_message> alerts;
    QStringList mails;
    OSDParam overlay;
    TestRecorder recorder;
    const FileTime now = SystemClock().Now();
};

TEST_F(Events, MotionIsMarkedLoggedAndPopsUpItsOwnChannel) {
    recorder.Store().EditCamera(
        0, [](sys_camera_set& camera) { camera.Motion = {.Mail = true, .Popup = true}; });
    Start();
    recorder.Send(0, MotionFrame(now, true));
    EXPECT_TRUE(recorder.Live().State(0).motion);
    recorder.Send(0, MotionFrame(now, false));
    EXPECT_FALSE(recorder.Live().State(0).motion);

    EXPECT_EQ(recorder.LogCount("Motion", "Ch 01 - Motion Start"), 1);
    EXPECT_EQ(recorder.LogCount("Motion", "Ch 01 - Motion Stop"), 1);
    EXPECT_THAT(alerts, ElementsAre(testing::Field(&event_message::PopupChannel, 0)));
    EXPECT_THAT(mails, ElementsAre("Motion"));
}

TEST_F(Events, TwoAlarmsAtOnceEachGetTheirOwnActions) {
    recorder.AddCamera(1);
    recorder.Store().EditCamera(2, [](sys_camera_set& camera) {
        camera.AlarmActions[2] = {{ActionType::SendMail, ""},
                                  {ActionType::PopUp, "Ch=5&Life=10"},
                                  {ActionType::PlaySound, "Life=5&File=/a/Method=0.wav"},
                                  {ActionType::GoToPreset, "Ch=99&Start=1;Ch=2&Start=3;Ch=2&Start=4"}};
        camera.AlarmActions[0] = {{ActionType::GoToPreset, "Ch=2&Start=1;"},
                                  {ActionType::PopUp, "Ch=99&Life=1"}};
    });
    Start();
    recorder.Live().OnChannelFrame(2, AlarmFrame(now, 2, true));
    recorder.Live().OnChannelFrame(2, AlarmFrame(now, 0, true));
    recorder.Send(2, AlarmFrame(now, 2, false));

    ASSERT_EQ(alerts.size(), 1u);
    const event_message& alert = alerts.front();
    EXPECT_EQ(
        std::tie(alert.PopupChannel, alert.PopupTimer, alert.SoundTimer, alert.SoundType, alert.SoundFile),
        std::tuple(4, 10, 5, SoundKind::File, "/a/Method=0.wav"));
    EXPECT_THAT(mails, ElementsAre("Alarm In 2"));
    const auto received = [&] { return recorder.Simulated(1)->Received<PtzCommand>(); };
    ASSERT_TRUE(WaitFor([&] { return received().size() >= 2; }));
    EXPECT_THAT(received(),
                ElementsAre(testing::Field(&PtzCommand::number, 3), testing::Field(&PtzCommand::number, 1)));
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 03 - Alarm Start"), 2);

    EXPECT_TRUE(recorder.Live().State(2).alarmMark);
    recorder.Live().ClearAlarmMark(2);
    EXPECT_FALSE(recorder.Live().State(2).alarmMark);
}

TEST_F(Events, DetectionsDrawOnThePaneAndCountsLeaveNoMark) {
    Start();
    recorder.Send(1, CountingFrame(now, true, 12, 3));
    EXPECT_EQ(overlay.counterText, "I:12 O:3");
    EXPECT_FALSE(recorder.Live().State(1).alarmMark);

    const AreaRect object{1, 2, 30, 40};
    recorder.Send(1, DetectionFrame(now, DetectType::Boundary, true, object));
    EXPECT_EQ(overlay.text, "Boundary");
    EXPECT_THAT(*overlay.zones, ElementsAre(testing::Field(&rect_info::Rect, object)));
    recorder.Send(1, DetectionFrame(now, DetectType::Boundary, false, object));
    EXPECT_EQ(overlay.text, "");
    EXPECT_TRUE(overlay.zones->empty());
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Detect : Boundary St"), 2);
    EXPECT_EQ(recorder.LogCount("Sensor", "Counting"), 0);
}

TEST_F(Events, ALostCameraIsShownAndLoggedOnceAndRaisesOnlyItsOwnActions) {
    recorder.AddCamera(0);
    recorder.Store().EditCamera(0, [](sys_camera_set& camera) {
        camera.AlarmActions[0] = {{ActionType::PopUp, "Ch=2&Life=1"}};
        camera.Detections[DetectType::VideoLoss].Actions = {{ActionType::SendMail, ""}};
    });
    Start();
    recorder.Send(0, AlarmFrame(now, 0, true));
    recorder.Send(0, MotionFrame(now, true));
    alerts.clear();
    mails.clear();

    const std::pair<LinkStatus, QByteArray> statuses[] = {{LinkStatus::VideoLoss, "Video Loss"},
                                                          {LinkStatus::Unreachable, "Connect Failed"},
                                                          {LinkStatus(-7), "Disconnect"}};
    for (const auto& [status, text] : statuses) {
        recorder.Simulated(0)->SetStatus(status);
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(0).GetLinkStatus() == status; }));
        recorder.Live().Poll().PollCameraEvents();
        recorder.Live().Poll().PollCameraEvents();
        EXPECT_EQ(recorder.Live().State(0).message, text);
        EXPECT_EQ(recorder.LogCount("System", "Ch 01 - " + text), 1);
    }
    EXPECT_FALSE(recorder.Live().State(0).motion);
    EXPECT_THAT(mails, ElementsAre("Video Loss", "Connect Failed"));
    EXPECT_TRUE(alerts.empty());

    recorder.Simulated(0)->SetStatus(LinkStatus::Streaming);
    EXPECT_TRUE(WaitFor([&] { return recorder.Live().State(0).message.isEmpty(); }));
    // The lost link ends the events, in the recording and the logs, and the stop that follows has none left.
    recorder.site.reset();
    EXPECT_EQ(recorder.LogCount("Motion", "Ch 01 - Motion Stop"), 1);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Alarm Stop"), 1);
}

// A camera whose events stop coming while its link stays up is logged once, and once more when they come
// again; a lost link, which tells in its own line, says nothing of them.
TEST_F(Events, EventsThatStopComingOverALinkThatStaysUpAreLoggedOnceAndOnceMoreWhenTheyComeAgain) {
    recorder.AddCamera(0);
    Start();
    const auto poll = [&] {
        recorder.Live().Poll().PollCameraEvents();
        recorder.Live().Poll().PollCameraEvents();
    };
    const auto lines = [&](const QByteArray& text) { return recorder.LogCount("System", "Ch 01 - " + text); };
    poll();
    recorder.Simulated(0)->SetEventsStopped(true);
    poll();
    EXPECT_EQ(lines("The camera's events stopped coming"), 1);
    recorder.Simulated(0)->SetEventsStopped(false);
    poll();
    EXPECT_EQ(lines("The camera's events come again"), 1);

    recorder.Simulated(0)->SetEventsStopped(true);
    recorder.Simulated(0)->SetStatus(LinkStatus::Unreachable);
    ASSERT_TRUE(
        WaitFor([&] { return recorder.Live().Camera(0).GetLinkStatus() == LinkStatus::Unreachable; }));
    poll();
    recorder.Simulated(0)->SetEventsStopped(false);
    recorder.Simulated(0)->SetStatus(LinkStatus::Streaming);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().Camera(0).GetLinkStatus() == LinkStatus::Streaming; }));
    poll();
    EXPECT_EQ(lines("The camera's events stopped coming"), 1);
    EXPECT_EQ(lines("The camera's events come again"), 1);
}

// The log closes what it opened: each input and detection still on at the stop, once, and nothing that
// its camera had already ended.
TEST_F(Events, AStopLogsTheEndOfEachEventStillUnderWay) {
    Start();
    recorder.Send(0, MotionFrame(now, true));
    recorder.Send(0, MotionFrame(now, false));
    recorder.Send(1, AlarmFrame(now, 2, true));
    recorder.Send(1, AlarmFrame(now, 0, true));
    recorder.Send(1, AlarmFrame(now, 2, false));
    recorder.Send(1, AlarmFrame(now, 2, false));
    recorder.Send(1, DetectionFrame(now, DetectType::Boundary, true, {}));
    recorder.Send(1, DetectionFrame(now, DetectType::Boundary, true, {}));
    recorder.Send(1, DetectionFrame(now, DetectType::Tampering, true, {}));
    recorder.Send(1, DetectionFrame(now, DetectType::Tampering, false, {}));
    recorder.site.reset();

    EXPECT_EQ(recorder.LogCount("Motion", "Ch 01 - Motion Stop"), 1);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Alarm Stop"), 2);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Detect : Boundary Stop"), 1);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 02 - Detect : Tampering Stop"), 1);
}

// A camera that is subscribed to again tells what is on once more: that is no change, with no line, action
// or notice. Only once the lost link has ended the events, with their Stop lines, does it begin them again,
// with their actions and Start lines.
TEST_F(Events, AnEventToldAgainAsItStandsChangesNothingUntilTheLinkWasLost) {
    recorder.Store().EditCamera(0, [](sys_camera_set& camera) {
        camera.Motion = {.Mail = true};
        camera.AlarmActions[0] = {{ActionType::SendMail, ""}, {ActionType::PopUp, "Ch=1&Life=1"}};
    });
    Start();
    std::vector<ChannelEvent> notices;
    QObject::connect(&recorder.Live(), &LiveSource::EventOccurred,
                     [&](const ChannelEvent& event) { notices.push_back(event); });
    const auto tell = [&] {
        recorder.Send(0, AlarmFrame(now, 0, true));
        recorder.Send(0, MotionFrame(now, true));
    };
    tell();
    for (int again = 0; again < 3; ++again)
        tell();
    EXPECT_THAT(mails, ElementsAre("Alarm In 0", "Motion"));
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Alarm Start"), 1);
    EXPECT_EQ(recorder.LogCount("Motion", "Ch 01 - Motion Start"), 1);
    EXPECT_EQ(recorder.LogCount("Sensor", "Stop") + recorder.LogCount("Motion", "Stop"), 0);

    emit recorder.Live().Poll().LinkFailed(0, LinkStatus::Unreachable);
    EXPECT_FALSE(recorder.Live().Events().IsAlarmOn(0));
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Alarm Stop"), 1);
    EXPECT_EQ(recorder.LogCount("Motion", "Ch 01 - Motion Stop"), 1);
    tell();
    tell();
    EXPECT_THAT(mails, ElementsAre("Alarm In 0", "Motion", "Alarm In 0", "Motion"));
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Alarm Start"), 2);
    EXPECT_TRUE(recorder.Live().Events().IsAlarmOn(0));
}

// A tampering that is told again as it stands, at a new subscription or as the camera's link is lost after
// the recorder has ended it, starts or ends nothing, while a detection's object is followed as it moves.
TEST_F(Events, ADetectionToldAgainAsItStandsChangesNothingButItsObjectIsFollowed) {
    recorder.Store().EditCamera(0, [](sys_camera_set& camera) {
        camera.Detections[DetectType::Tampering].Actions = {{ActionType::SendMail, ""},
                                                            {ActionType::PopUp, "Ch=1&Life=1"}};
    });
    Start();
    std::vector<ChannelEvent> notices;
    QObject::connect(&recorder.Live(), &LiveSource::EventOccurred,
                     [&](const ChannelEvent& event) { notices.push_back(event); });
    for (int told = 0; told < 4; ++told)
        recorder.Send(0, DetectionFrame(now, DetectType::Tampering, true, {}));
    EXPECT_THAT(mails, ElementsAre("Tampering"));
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Detect : Tampering Start"), 1);

    for (const AreaRect& object : {AreaRect{1, 2, 30, 40}, AreaRect{5, 6, 70, 80}}) {
        recorder.Send(0, DetectionFrame(now, DetectType::Boundary, true, object));
        EXPECT_THAT(*overlay.zones, ElementsAre(testing::Field(&rect_info::Rect, object)));
    }

    emit recorder.Live().Poll().LinkFailed(0, LinkStatus::Unreachable);
    recorder.Send(0, DetectionFrame(now, DetectType::Tampering, false, {}));
    recorder.Send(0, DetectionFrame(now, DetectType::Boundary, false, {}));
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Detect : Tampering Stop"), 1);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Detect : Boundary Stop"), 1);
    EXPECT_EQ(notices.size(), 3u);

    recorder.Send(0, DetectionFrame(now, DetectType::Tampering, true, {}));
    EXPECT_THAT(mails, ElementsAre("Tampering", "Tampering"));
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Detect : Tampering Start"), 2);
}

// Only an alarm frame of two bytes names the input whose actions are due; a longer one shows on the map's
// sensor that it names, with input 0's actions.
TEST_F(Events, AnAlarmFrameNamesItsInputOnlyWithTwoBytesAndItsSensorWithAnyMore) {
    recorder.Store().EditCamera(0, [](sys_camera_set& camera) {
        camera.AlarmActions[0] = {{ActionType::SendMail, ""}};
        camera.AlarmActions[2] = {{ActionType::SendMail, ""}};
    });
    Start();
    std::vector<ChannelEvent> notices;
    QObject::connect(&recorder.Live(), &LiveSource::EventOccurred,
                     [&](const ChannelEvent& event) { notices.push_back(event); });
    struct Case {
        std::vector<uint8_t> data;  // behind the state
        QString mail;
        int mapId;
    };
    const Case cases[] = {{{}, "Alarm In 0", 0}, {{2}, "Alarm In 2", 2}, {{2, 9}, "Alarm In 0", 2}};
    for (const auto& [data, mail, mapId] : cases) {
        for (const uint8_t on : {1, 0}) {
            std::vector<uint8_t> frame{on};
            frame.insert(frame.end(), data.begin(), data.end());
            recorder.Send(0, FrameFactor::CreateFrame(FrameType::Alarm, now, frame));
        }
        ASSERT_EQ(notices.size(), 2u) << mail.toStdString();
        EXPECT_EQ(std::tuple(notices[0].on, notices[0].mapId, notices[1].on), std::tuple(true, mapId, false));
        EXPECT_THAT(mails, ElementsAre(mail));
        EXPECT_FALSE(recorder.Live().Events().IsAlarmOn(0));
        notices.clear();
        mails.clear();
    }
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Alarm Start"), 3);
    EXPECT_EQ(recorder.LogCount("Sensor", "Ch 01 - Alarm Stop"), 3);
}

// A channel's alarm is on while any of its inputs is: the door stays open as the gate closes.
TEST_F(Events, AChannelsAlarmLastsWhileAnyOfItsInputsIsOn) {
    Start();
    EventHandler& events = recorder.Live().Events();
    recorder.Send(0, AlarmFrame(now, 0, true));
    recorder.Send(0, AlarmFrame(now, 1, true));
    recorder.Send(0, AlarmFrame(now, 1, false));
    EXPECT_TRUE(events.IsAlarmOn(0));
    recorder.Send(0, AlarmFrame(now, 0, false));
    EXPECT_FALSE(events.IsAlarmOn(0));
}

}  // namespace
}  // namespace kelvo::test
