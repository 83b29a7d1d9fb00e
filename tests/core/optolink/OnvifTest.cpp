#include <csignal>

#include "core/optolink/Library.h"
#include "core/optolink/PtzProtocols.h"
#include "core/optolink/onvif/Element.h"
#include "tests/support/FrameLog.h"
#include "tests/support/Paths.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"

namespace kelvo::optolink {
namespace {

using namespace test;

class Onvif : public testing::Test {
protected:
    ~Onvif() override { Kill(); }

    // A camera started again under an open link keeps its port, which the link reaches; otherwise a port
    // that another program took after it was found free, or since the camera before was killed, is given
    // up for another.
    void Start(const QStringList& options = {}) {
        const auto start = [&] {
            camera.start(
                SourcePath("tools/onvif-camera"),
                QStringList{"--port", QString::number(port), "--rtsp-port",
                            QString::number(QUrl(streams.Url()).port()), "--login", "guard:s3cret <&>"} +
                    options);
        };
        start();
        for (int tries = 1; (!hasStarted || !link) && tries < 5 && !camera.waitForReadyRead() &&
                            camera.readAllStandardError().contains("Address already in use");
             ++tries) {
            camera.waitForFinished();
            port = FreePort();
            start();
        }
        hasStarted = true;
        ASSERT_TRUE(Hears({"ready"}));
    }
    void Kill() {
        camera.kill();
        camera.waitForFinished();
    }
    void Open(const QString& password = "s3cret <&>") {
        link = library.Open({"127.0.0.1", port, 1, "guard", password}, 0, frames.Handler());
    }
    // With answer times that a slow camera outlasts: 1.5 s.
    void StartImpatiently() {
        Start();
        impatientFolder.Write(LinkOptions::kFileName, "Get_Timeout=1500\nSet_Timeout=1500\n");
        impatient.emplace(impatientFolder.Path());
        link = impatient->Open({"127.0.0.1", port, 1, "guard", "s3cret <&>"}, 0, frames.Handler());
        ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
    }
    // A camera that tells its relays has told them all once the first pull is answered.
    void StartAndOpen(const QStringList& options = {}) {
        Start(options);
        Open();
        ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
        if (!options.contains("--no-relay-events")) {
            ASSERT_TRUE(WaitFor([&] {
                const std::optional<Outputs> read = link->ReadOutputs();
                return read && std::ranges::none_of(read->unknown, std::identity());
            }));
        }
    }

    // Whether these are the next lines that the camera prints.
    testing::AssertionResult Hears(const QStringList& expected) {
        QStringList heard;
        while (heard.size() < expected.size() && WaitFor([&] { return camera.canReadLine(); })) {
            if (const QString line = camera.readLine().trimmed();
                line != "renewed" || expected.contains(line))
                heard << line;
        }
        return heard == expected ? testing::AssertionSuccess()
                                 : testing::AssertionFailure() << heard.join('|').toStdString()
                                                               << camera.readAllStandardError().toStdString();
    }

    // Whether the camera prints nothing but its renewals for this long.
    testing::AssertionResult Quiet(std::chrono::milliseconds time) {
        QStringList heard;
        (void)WaitFor(
            [&] {
                while (camera.canReadLine()) {
                    if (const QString line = camera.readLine().trimmed(); line != "renewed")
                        heard << line;
                }
                return !heard.isEmpty();
            },
            time);
        return heard.isEmpty() ? testing::AssertionSuccess()
                               : testing::AssertionFailure() << heard.join('|').toStdString();
    }

    // Whether the event frames of a type have these as their first two bytes.
    bool Reports(FrameType type, const QByteArrayList& expected) {
        return WaitFor([&] {
            QByteArrayList states;
            for (const FramePtr& frame : frames.Of(type))
                states << ToByteArray(frame->Data()).left(2).toHex();
            return states == expected;
        });
    }

    RtspCameras streams{{.cameras = 2, .login = "guard:s3cret <&>"}};
    int port = FreePort();
    bool hasStarted = false;
    QProcess camera;
    TempFolder folder;
    FrameLog frames;
    Library library{folder.Path()};
    TempFolder impatientFolder;
    std::optional<Library> impatient;
    std::unique_ptr<Driver> link;
};

TEST_F(Onvif, HostPortAndLoginGiveVideoAndItsSettingsByEitherKindOfLogin) {
    for (const QStringList& options : {QStringList(), QStringList{"--http-digest"}}) {
        Start(options);
        Open("wrong");
        EXPECT_TRUE(WaitFor([&] { return link->GetStatus() == LinkStatus::LoginRefused; }));
        const QString refusal = options.isEmpty() ? "ONVIF fault ter:NotAuthorized" : "HTTP 401 Unauthorized";
        EXPECT_TRUE(WaitFor([&] {
            return link->LastFailure() ==
                   LinkFailure{LinkStatus::LoginRefused, LinkFailure::Cause::Answered, refusal};
        })) << link->LastFailure().value_or(LinkFailure()).detail.toStdString();
        Open();
        frames.Clear();
        ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
        ASSERT_TRUE(WaitFor([&] { return frames.Video().size() > 5; }));

        const Capabilities offers = link->GetCapabilities();
        EXPECT_EQ(std::tuple(offers.ptzProtocol, offers.heldMoves, offers.inputs, offers.outputs),
                  std::tuple(PtzProtocolBit("PTZ"), true, 2, 3));
        // Its row has them, but the head has no iris, scans or patrols.
        const PtzProtocol keys = offers.ptzKeys.value();
        EXPECT_EQ(std::tuple(keys.movement, keys.zoom, keys.focus, keys.presets, keys.speed),
                  std::tuple(true, true, true, true, true));
        EXPECT_EQ(std::tuple(keys.iris, keys.scan, keys.patrol, keys.tour),
                  std::tuple(false, false, false, false));
        EXPECT_EQ(link->ReadImageAdjust().value().brightness, 19);
        const VideoState video = link->ReadVideo().value();
        EXPECT_EQ(video.current, (VideoSettings{QSize(320, 240), VideoCodec::H264, Quality::Standard, 30}));
        EXPECT_EQ(video.sizes, (std::vector{QSize(320, 240), QSize(1280, 720)}));

        EXPECT_TRUE(link->WriteVideo(video.current));
        EXPECT_FALSE(link->WriteVideo({.size = QSize(10, 10)}));
        EXPECT_TRUE(link->WriteVideo({QSize(1280, 720), VideoCodec::MotionJpeg, Quality::High, 12}));
        EXPECT_TRUE(Hears({"encoder JPEG (1280, 720) 75 12"}));
        link.reset();
        Kill();
    }
}

// The port typed with the host is the camera's, whatever HttpPort says; its stream is the one it names.
TEST_F(Onvif, AHostWithAPortIsAskedAtThatPort) {
    Start();
    link = library.Open({"127.0.0.1:" + QString::number(port), 80, 1, "guard", "s3cret <&>"}, 0,
                        frames.Handler());
    ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
    EXPECT_TRUE(WaitFor([&] { return frames.Video().size() > 5; }));
    EXPECT_EQ(link->GetCapabilities().outputs, 3);
}

TEST_F(Onvif, MovesPresetsAndOutputsReachTheCamera) {
    using enum PtzOperation;
    StartAndOpen();
    EXPECT_TRUE(link->WritePtz({.operation = SetSpeed, .speed = 9}));
    for (const PtzOperation operation : {StartLeft, Stop, UpRight, ZoomOut, FocusIn, Home})
        EXPECT_TRUE(link->WritePtz({operation}));
    EXPECT_FALSE(link->WritePtz({AutoPatrol}));
    EXPECT_TRUE(Hears({"move PanTilt -1 0", "stop", "move PanTilt 1 1", "stop", "move Zoom -1", "stop",
                       "focus -1", "focus stop", "home"}));

    for (const char* name : {"Door", "Door & gate"})
        EXPECT_TRUE(link->WritePtz({.operation = SetPreset, .number = 12, .name = name}));
    EXPECT_EQ(link->ReadPtz().value().presets, (std::map<int, QString>{{3, "Factory"}, {12, "Door & gate"}}));
    EXPECT_TRUE(link->WritePtz({.operation = GoToPreset, .number = 12}));
    EXPECT_TRUE(link->WritePtz({.operation = RemovePreset, .number = 12}));
    EXPECT_FALSE(link->WritePtz({.operation = GoToPreset, .number = 12}));

    const Outputs second{.states = {false, true}};
    EXPECT_TRUE(link->WriteOutputs(second));
    EXPECT_EQ(link->ReadOutputs(), second);
    // A new mode pulses no relay, whatever states come with it; a click in that mode pulses.
    EXPECT_TRUE(link->WriteOutputs({Outputs::kTriggerMode, 90, {true}}));
    EXPECT_EQ(link->ReadOutputs(), (Outputs{Outputs::kTriggerMode, 90}));
    EXPECT_TRUE(link->WriteOutputs(
        {.mode = Outputs::kTriggerMode, .triggerSeconds = 90, .states = {true}, .isClick = true}));
    EXPECT_TRUE(
        Hears({"preset 12-Door & gate", "relay relayB active", "relay-settings relayC Bistable PT5S",
               "relay relayC inactive", "relay-settings relayA Monostable PT90S", "relay relayA inactive",
               "relay-settings relayB Monostable PT90S", "relay relayB inactive",
               "relay-settings relayC Monostable PT90S", "relay relayC inactive", "relay relayA active"}));
}

// Relays A and B latch, C pulses: what the camera tells is A's mode, and a click on the outputs as read
// leaves each relay as it is, as the live window's buttons do. C reads at rest, so it pulses at every click
// of its button.
TEST_F(Onvif, OutputsWrittenAsTheyWereReadKeepTheModeAndTimeOfEachRelay) {
    StartAndOpen();
    EXPECT_EQ(link->ReadOutputs(), (Outputs{0, 5}));
    for (const size_t clicked : {2, 2, 1, 2, 1}) {
        Outputs outputs = link->ReadOutputs().value();
        outputs.states[clicked] = !outputs.states[clicked];
        outputs.isClick = true;
        EXPECT_TRUE(link->WriteOutputs(outputs));
        outputs.states[2] = false;
        EXPECT_EQ(link->ReadOutputs(), outputs);
    }
    EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
    EXPECT_TRUE(Hears({"relay relayC active", "relay relayC active", "relay relayB active",
                       "relay relayC active", "relay relayB inactive", "stop"}));
}

// The camera's own page may set a relay to pulse among latches, as C is: a save gives it the mode saved
// before its state, so that no save pulses it. Output 3 normally closed is on at rest in on and off mode,
// and a save that only sets the interval writes the outputs at rest: a pulse would open a door. A save of
// delay mode, here on relays that all pulse and outputs noted on, pulses none either.
TEST_F(Onvif, ASaveSetsEveryRelayThatDiffersAndPulsesNone) {
    StartAndOpen();
    EXPECT_TRUE(link->WriteOutputs({0, 7, {false, false, true}}));
    EXPECT_EQ(link->ReadOutputs(), (Outputs{0, 5, {false, false, true}}));
    EXPECT_TRUE(link->WriteOutputs({0, 9, {false, false, true}}));
    EXPECT_TRUE(link->WriteOutputs({Outputs::kTriggerMode, 3, {true, true, true}}));
    EXPECT_TRUE(link->WriteOutputs({Outputs::kTriggerMode, 3, {true, true, true}}));
    EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
    EXPECT_TRUE(Hears({"relay-settings relayC Bistable PT7S", "relay relayC active",
                       "relay-settings relayA Monostable PT3S", "relay relayA inactive",
                       "relay-settings relayB Monostable PT3S", "relay relayB inactive",
                       "relay-settings relayC Monostable PT3S", "relay relayC inactive", "stop"}));
    EXPECT_EQ(link->ReadOutputs(), (Outputs{Outputs::kTriggerMode, 3}));
}

// A save is made only once every relay carries its mode: a camera that is slow to answer, or that hangs
// on a write, carries it out late, and the relays are looked at again and written anew until they all do;
// one that refuses it leaves the save not made, with the outputs named. A switch that needs a relay to
// pulse, or to latch, is not made where that relay is still in the other mode.
TEST_F(Onvif, ASaveIsMadeOnceEveryRelayCarriesItsMode) {
    struct Case {
        const char* camera;
        bool isMade;
    };
    for (const Case& when :
         {Case{"slow SetRelayOutputSettings 2.5 3", true}, Case{"slow SetRelayOutputSettings 16", true},
          Case{"fail SetRelayOutputSettings 4", false}}) {
        SCOPED_TRACE(when.camera);
        StartImpatiently();
        camera.write(QByteArray(when.camera) + '\n');
        ASSERT_TRUE(WaitFor([&] { return camera.canReadLine(); }));
        camera.readLine();
        EXPECT_EQ(link->WriteOutputs({Outputs::kTriggerMode, 3}), when.isMade);
        if (when.isMade) {
            EXPECT_EQ(link->LastRefusal(), std::nullopt);
        } else {
            EXPECT_EQ(link->LastRefusal(), "output 1 did not take the mode and time written");
        }
        QStringList settings;
        while (WaitFor([&] { return camera.canReadLine(); }, 500ms)) {
            if (const QString line = camera.readLine().trimmed(); line.startsWith("relay-settings"))
                settings << line;
        }
        settings.removeDuplicates();
        settings.sort();
        QStringList carried{"relay-settings relayB Monostable PT3S", "relay-settings relayC Monostable PT3S"};
        if (when.isMade)
            carried.prepend("relay-settings relayA Monostable PT3S");
        EXPECT_EQ(settings, carried);
        if (!when.isMade) {
            // Relay A latches still: a pulse of it is not made, nor a latch of B, which pulses.
            EXPECT_FALSE(link->SwitchOutputs({.states = {true}, .pulses = {true}}));
            EXPECT_EQ(link->LastRefusal(),
                      "output 1 does not switch in the mode saved at the camera, which has "
                      "not taken it yet, so it was not switched");
            EXPECT_FALSE(
                link->SwitchOutputs({.states = {std::nullopt, true}, .pulses = {std::nullopt, false}}));
            EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
            EXPECT_TRUE(Hears({"stop"}));
        }
        link.reset();
        impatient.reset();
        Kill();
    }
}

// A normally closed output's contact rests closed in every mode: in delay mode the camera holds its relay
// closed while inactive, and a pulse opens it for its time. No save moves it from its rest, and its state
// reads as its contact.
TEST_F(Onvif, ANormallyClosedContactRestsClosedInEveryMode) {
    StartAndOpen();
    const auto save = [&](int mode, int seconds) {
        return link->WriteOutputs(
            {.mode = mode, .triggerSeconds = seconds, .states = {mode == 0}, .normallyClosed = {true}});
    };
    ASSERT_TRUE(save(0, 5));
    EXPECT_TRUE(
        Hears({"relay-settings relayA Bistable PT5S closed", "contact relayA closed", "relay relayA inactive",
               "relay-settings relayC Bistable PT5S", "relay relayC inactive"}));
    EXPECT_EQ(link->ReadOutputs(), (Outputs{0, 5, {true}}));
    ASSERT_TRUE(save(Outputs::kTriggerMode, 3));
    ASSERT_TRUE(save(Outputs::kTriggerMode, 10));
    ASSERT_TRUE(save(0, 5));
    EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
    QStringList heard;
    while (heard.isEmpty() || heard.back() != "stop") {
        ASSERT_TRUE(WaitFor([&] { return camera.canReadLine(); }));
        if (const QString line = camera.readLine().trimmed(); line.contains("relayA") || line == "stop")
            heard << line;
    }
    EXPECT_EQ(heard, (QStringList{"relay-settings relayA Monostable PT3S closed", "relay relayA inactive",
                                  "relay-settings relayA Monostable PT10S closed",
                                  "relay-settings relayA "
                                  "Bistable PT5S closed",
                                  "relay relayA inactive", "stop"}));
    EXPECT_EQ(link->ReadOutputs(), (Outputs{0, 5, {true}}));

    // A pulse opens it for its time, and it closes again.
    ASSERT_TRUE(save(Outputs::kTriggerMode, 1));
    ASSERT_TRUE(Hears({"relay-settings relayA Monostable PT1S closed", "relay relayA inactive",
                       "relay-settings relayB Monostable PT1S", "relay relayB inactive",
                       "relay-settings relayC Monostable PT1S", "relay relayC inactive"}));
    EXPECT_TRUE(link->SwitchOutputs({.states = {true}, .pulses = {true}}));
    EXPECT_TRUE(Hears(
        {"relay relayA active", "contact relayA open", "relay relayA fell back", "contact relayA closed"}));
}

// Relays A and B latch, C pulses: a switch leaves each as it is, and one that switches C off switches
// nothing, as it is at rest.
TEST_F(Onvif, ASwitchKeepsTheModeAndTimeOfEachRelay) {
    StartAndOpen();
    EXPECT_TRUE(link->SwitchOutputs({{std::nullopt, true, true}}));
    EXPECT_TRUE(link->SwitchOutputs({{std::nullopt, false, false}}));
    EXPECT_FALSE(link->SwitchOutputs({{std::nullopt, std::nullopt, std::nullopt, true}}));
    EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
    EXPECT_TRUE(Hears({"relay relayB active", "relay relayC active", "relay relayB inactive", "stop"}));
    EXPECT_EQ(link->ReadOutputs(), (Outputs{}));
}

// Relays that a camera does not list at link open are offered by their count, and read when they are
// used. A camera that is subscribed to again after a restart of its own tells its relays at rest.
TEST_F(Onvif, RelaysUnlistedAtLinkOpenAreReadLaterAndAComebackPutsThemAtRest) {
    Start();
    camera.write("fail GetRelayOutputs 1\n");
    ASSERT_TRUE(Hears({"will fail GetRelayOutputs 1"}));
    Open();
    ASSERT_TRUE(WaitFor([&] { return IsConnected(link->GetStatus()); }, 20s));
    EXPECT_EQ(link->GetCapabilities().outputs, 3);
    // At rest, as the camera told its relays unlisted.
    EXPECT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{0, 5}; }));
    ASSERT_TRUE(link->WriteOutputs({.states = {false, true}, .isClick = true}));
    ASSERT_EQ(link->ReadOutputs(), (Outputs{.states = {false, true}}));

    const uint32_t round = link->GetCapabilities().outputsRound;
    Kill();
    Start();
    EXPECT_TRUE(WaitFor([&] { return link->GetCapabilities().outputsRound > round; }, 30s));
    EXPECT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{0, 5}; }));
}

// A lost pull ends the subscription to the camera's events, not what its relays do: the camera tells
// them again as the next subscription begins. One that does not tell leaves them unknown: they read on,
// and only a switch that brings one to rest writes it, by either way of switching.
TEST_F(Onvif, ARelayLatchedOnIsAsTheCameraTellsAfterALostPull) {
    for (const bool tells : {true, false}) {
        SCOPED_TRACE(tells ? "told" : "not told");
        StartAndOpen(tells ? QStringList() : QStringList{"--no-relay-events"});
        ASSERT_TRUE(link->SwitchOutputs({{true}}));
        ASSERT_TRUE(Hears({"relay relayA active"}));
        const uint32_t round = link->GetCapabilities().outputsRound;
        const uint32_t modesRound = link->GetCapabilities().outputsModesRound;
        camera.write("fail PullMessages\n");
        ASSERT_TRUE(Hears({"will fail PullMessages", "failed PullMessages", "subscribed"}));
        EXPECT_TRUE(WaitFor([&] { return link->GetCapabilities().outputsRound > round; }));
        // The camera may have started anew: its relays' modes are to be read again too.
        EXPECT_GT(link->GetCapabilities().outputsModesRound, modesRound);
        const Outputs lost =
            tells ? Outputs{.states = {true}} : Outputs{.states = {true, true}, .unknown = {true, true}};
        EXPECT_TRUE(WaitFor([&] { return link->ReadOutputs() == lost; }));

        EXPECT_TRUE(link->WriteOutputs({.states = {false, true}, .isClick = true}));
        EXPECT_TRUE(link->SwitchOutputs({{std::nullopt, tells}}));
        EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
        EXPECT_TRUE(tells ? Hears({"relay relayA inactive", "relay relayB active", "stop"})
                          : Hears({"relay relayA inactive", "relay relayB inactive", "stop"}));
        EXPECT_EQ(link->ReadOutputs(), (Outputs{.states = {false, tells}}));
        link.reset();
        Kill();
    }
}

// A link opened anew, as after a restart of the recorder, knows no relay's state but what the camera tells
// as it subscribes: at rest on a fresh camera, and relay A latched on by the link before. One that does not
// tell leaves them unknown from the first.
TEST_F(Onvif, ARelayLatchedOnIsAsTheCameraTellsToALinkOpenedAnew) {
    for (const bool tells : {true, false}) {
        SCOPED_TRACE(tells ? "told" : "not told");
        StartAndOpen(tells ? QStringList() : QStringList{"--no-relay-events"});
        const Outputs untold{.states = {true, true}, .unknown = {true, true}};
        EXPECT_TRUE(WaitFor([&] { return link->ReadOutputs() == (tells ? Outputs{} : untold); }));
        ASSERT_TRUE(link->SwitchOutputs({{true}}));
        ASSERT_TRUE(Hears({"relay relayA active"}));
        link.reset();
        Open();
        ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
        EXPECT_TRUE(
            WaitFor([&] { return link->ReadOutputs() == (tells ? Outputs{.states = {true}} : untold); }));
        // A write from a read in which relay B was not known, as before the camera told it, leaves it as is.
        EXPECT_TRUE(link->WriteOutputs({.states = {false, true}, .unknown = {true, true}, .isClick = true}));
        EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
        EXPECT_TRUE(Hears({"relay relayA inactive", "stop"}));
        EXPECT_EQ(link->ReadOutputs(),
                  (tells ? Outputs{} : Outputs{.states = {false, true}, .unknown = {false, true}}));
        link.reset();
        Kill();
    }
}

// A new mode sets every relay at rest, either way, though what was written before is not known: here a
// link opened anew, as after a restart of the recorder, finds relay A latched.
TEST_F(Onvif, ANewModeSetsEveryRelayAtRest) {
    StartAndOpen();
    EXPECT_TRUE(link->WriteOutputs({.states = {true}}));
    ASSERT_TRUE(
        Hears({"relay relayA active", "relay-settings relayC Bistable PT5S", "relay relayC inactive"}));
    link.reset();
    Open();
    ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));

    // Normally closed outputs at rest, as the record holds them in on and off mode: a pulse would open
    // a door.
    EXPECT_TRUE(link->WriteOutputs({Outputs::kTriggerMode, 5, {true, true, true}}));
    EXPECT_TRUE(link->WriteOutputs({Outputs::kTriggerMode, 7, {true, true, true}}));
    EXPECT_TRUE(link->WriteOutputs({0, 5}));
    EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
    EXPECT_TRUE(
        Hears({"relay-settings relayA Monostable PT5S", "relay relayA inactive",
               "relay-settings relayB Monostable PT5S", "relay relayB inactive",
               "relay-settings relayC Monostable PT5S", "relay relayC inactive",
               "relay-settings relayA Monostable PT7S", "relay-settings relayB Monostable PT7S",
               "relay-settings relayC Monostable PT7S", "relay-settings relayA Bistable PT5S",
               "relay relayA inactive", "relay-settings relayB Bistable PT5S", "relay relayB inactive",
               "relay-settings relayC Bistable PT5S", "relay relayC inactive", "stop"}));
}

// A link opened anew, as after a crash of the recorder, does not know what the one before left latched: a
// switch off writes the relay.
TEST_F(Onvif, ASwitchOffOfARelayThatALinkBeforeLeftOnIsWritten) {
    StartAndOpen();
    EXPECT_TRUE(link->SwitchOutputs({{true}}));
    ASSERT_TRUE(Hears({"relay relayA active"}));
    link.reset();
    Open();
    ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
    EXPECT_TRUE(link->SwitchOutputs({{false}}));
    EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
    EXPECT_TRUE(Hears({"relay relayA inactive", "stop"}));
}

// A switch that brings relays to rest still reaches the camera once the link is closing, as the end of a
// pulse at the recorder's stop: within a bound, as the closing of every camera waits for it. One that
// switches a relay on does not go.
TEST_F(Onvif, ASwitchToRestStillReachesTheCameraOnceTheLinkCloses) {
    using Clock = std::chrono::steady_clock;
    for (const bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "the camera hangs" : "the camera answers");
        StartAndOpen();
        ASSERT_TRUE(link->SwitchOutputs({{true, true}}));
        ASSERT_TRUE(Hears({"relay relayA active", "relay relayB active"}));
        link->Interrupt();
        EXPECT_FALSE(link->SwitchOutputs({{std::nullopt, std::nullopt, true}}));
        if (hangs)
            ::kill(camera.processId(), SIGSTOP);
        const auto closing = Clock::now();
        EXPECT_EQ(link->SwitchOutputs({{false, false}}), !hangs);
        EXPECT_LE(Clock::now() - closing, 700ms);
        if (hangs)
            ::kill(camera.processId(), SIGCONT);
        else
            EXPECT_TRUE(Hears({"relay relayA inactive", "relay relayB inactive"}));
        link.reset();
        Kill();
    }
}

// The camera's events are the relays' states at every moment: a switch by another program, or the camera's
// own fall-back, shows at the next read, and a switch is skipped as already made only where the camera's
// word says so.
TEST_F(Onvif, ARelayIsAsTheCameraTellsAtEveryMoment) {
    StartAndOpen();
    ASSERT_TRUE(link->SwitchOutputs({{true}}));
    ASSERT_TRUE(Hears({"relay relayA active"}));
    const std::unique_ptr<Driver> other =
        library.Open({"127.0.0.1", port, 1, "guard", "s3cret <&>"}, 1, frames.Handler());
    ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
    const uint32_t round = link->GetCapabilities().outputsRound;
    const uint32_t modesRound = link->GetCapabilities().outputsModesRound;
    ASSERT_TRUE(other->SwitchOutputs({{false}}));
    ASSERT_TRUE(Hears({"relay relayA inactive"}));
    EXPECT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{}; }, 10s));
    EXPECT_GT(link->GetCapabilities().outputsRound, round);
    // A relay's state told is no news of the modes.
    EXPECT_EQ(link->GetCapabilities().outputsModesRound, modesRound);
    EXPECT_TRUE(link->SwitchOutputs({{true}}));
    EXPECT_TRUE(Hears({"relay relayA active"}));
}

// A switch that the camera did not answer in time may be carried out yet: the relay is not known until the
// camera tells it, and a switch then writes it whatever it asks.
TEST_F(Onvif, AnUnansweredSwitchLeavesTheRelayUnknownUntilTheCameraTellsIt) {
    StartImpatiently();
    ASSERT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{}; }));
    const uint32_t round = link->GetCapabilities().outputsRound;
    camera.write("slow SetRelayOutputState 3\n");
    ASSERT_TRUE(Hears({"will be slow on SetRelayOutputState"}));
    EXPECT_FALSE(link->SwitchOutputs({{true}}));
    EXPECT_EQ(link->LastRefusal(), std::nullopt);
    EXPECT_GT(link->GetCapabilities().outputsRound, round);
    EXPECT_EQ(link->ReadOutputs(), (Outputs{.states = {true}, .unknown = {true}}));
    ASSERT_TRUE(Hears({"relay relayA active"}));
    EXPECT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{.states = {true}}; }, 10s));
    EXPECT_TRUE(link->SwitchOutputs({{false}}));
    EXPECT_TRUE(Hears({"relay relayA inactive"}));

    // A switch whose camera does not answer for its relays, which it asks first, sends nothing: it is
    // refused with the reason, and the relay stays known.
    camera.write("slow GetRelayOutputs 3\n");
    ASSERT_TRUE(Hears({"will be slow on GetRelayOutputs"}));
    EXPECT_FALSE(link->SwitchOutputs({{true}}));
    EXPECT_EQ(link->LastRefusal(), "it did not answer the request for its relays, so nothing was sent");
    (void)WaitFor([] { return false; }, 3500ms);
    EXPECT_FALSE(camera.readAllStandardOutput().contains("relay relayA")) << "its late answer switched none";
    EXPECT_EQ(link->ReadOutputs(), Outputs{});
}

// A switch answered after one that the camera did not answer in time makes the relay known only where the
// late one, if the camera carries it out yet, would leave it so.
TEST_F(Onvif, ASwitchAnsweredBehindAnUnansweredOneKnowsTheRelayOnlyWhereBothAskTheSame) {
    StartImpatiently();
    ASSERT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{}; }));
    ASSERT_TRUE(link->SwitchOutputs({{true}}));
    ASSERT_TRUE(Hears({"relay relayA active"}));
    ASSERT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{.states = {true}}; }));

    // Off, unanswered, then on, answered at once: the late off may land yet.
    camera.write("slow SetRelayOutputState 4\n");
    ASSERT_TRUE(Hears({"will be slow on SetRelayOutputState"}));
    EXPECT_FALSE(link->SwitchOutputs({{false}}));
    EXPECT_TRUE(link->SwitchOutputs({{true}}));
    EXPECT_EQ(link->ReadOutputs(), (Outputs{.states = {true}, .unknown = {true}}));
    // Once it lands, the camera tells the relay.
    ASSERT_TRUE(Hears({"relay relayA active", "relay relayA inactive"}));
    EXPECT_TRUE(WaitFor([&] { return link->ReadOutputs() == Outputs{}; }, 10s));

    // On, unanswered, then on again, answered: however the late one ends, the relay is on.
    camera.write("slow SetRelayOutputState 4\n");
    ASSERT_TRUE(Hears({"will be slow on SetRelayOutputState"}));
    EXPECT_FALSE(link->SwitchOutputs({{true}}));
    EXPECT_TRUE(link->SwitchOutputs({{true}}));
    EXPECT_EQ(link->ReadOutputs(), Outputs{.states = {true}});
    EXPECT_TRUE(Hears({"relay relayA active", "relay relayA active"}));
}

// A switch that the camera refused is not taken for done: the next try writes it.
TEST_F(Onvif, ARefusedSwitchIsWrittenAgainByTheNext) {
    StartAndOpen();
    camera.write("fail SetRelayOutputState\n");
    ASSERT_TRUE(Hears({"will fail SetRelayOutputState"}));
    EXPECT_FALSE(link->SwitchOutputs({{std::nullopt, true}}));
    EXPECT_TRUE(link->SwitchOutputs({{std::nullopt, true}}));
    EXPECT_TRUE(Hears({"failed SetRelayOutputState", "relay relayB active"}));
}

// The camera's levels run from 0 to 100, and it has neither hue, nor gain, nor flicker controls.
TEST_F(Onvif, PictureAndSensorWritesReachTheCameraOnItsOwnScale) {
    StartAndOpen();
    using Levels = ImageAdjust;
    EXPECT_EQ(link->ReadImageAdjust(), (Levels{19, 16, 13, 16}));
    EXPECT_EQ(link->ReadCcdOptions(), (CcdOptions{.autoShutter = 1}));

    EXPECT_TRUE(link->WriteImageAdjust({19, 16, 13, 16}));
    EXPECT_TRUE(link->WriteImageAdjust({24, 8, 13, 16}));
    EXPECT_FALSE(link->WriteImageAdjust({24, 8, 13, 20}));
    EXPECT_FALSE(link->WriteImageAdjust({128, 8, 13, 16}));
    EXPECT_TRUE(link->WriteCcdOptions({.backLight = 1}));
    EXPECT_FALSE(link->WriteCcdOptions({.backLight = 1, .autoGain = 1}));
    EXPECT_TRUE(
        Hears({"imaging BacklightCompensation=OFF Brightness=75 ColorSaturation=40 Contrast=25 "
               "Exposure=AUTO Sharpness=5",
               "imaging BacklightCompensation=ON Brightness=75 ColorSaturation=40 Contrast=25 "
               "Exposure=MANUAL Sharpness=5"}));
    EXPECT_EQ(link->ReadImageAdjust(), (Levels{24, 8, 13, 16}));
    EXPECT_EQ(link->ReadCcdOptions(), (CcdOptions{.backLight = 1}));
}

TEST_F(Onvif, EventsBecomeFramesEndWithTheCameraAndReturnWithIt) {
    StartAndOpen();
    camera.write(
        "Device/Trigger/DigitalInput gate true\nVideoSource/MotionAlarm lens true\n"
        "RuleEngine/CellMotionDetector/Motion source true\nVideoSource/MotionAlarm lens false\n"
        "RuleEngine/TamperDetector/Tamper source true\n");
    EXPECT_TRUE(Reports(FrameType::Detection, {"010e"}));
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0101"}));
    EXPECT_TRUE(Reports(FrameType::Motion, {"01"}));
    EXPECT_TRUE(Hears({"renewed"}));

    Kill();
    streams.Kill();
    EXPECT_TRUE(Reports(FrameType::Motion, {"01", "00"}));
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0101", "0001"}));
    streams.Start();
    Start({"--refuse", "GetEventProperties", "GetRelayOutputs"});
    frames.Clear();
    EXPECT_TRUE(WaitFor([&] {
        camera.write("Device/Trigger/DigitalInput door true\nVideoSource/MotionAlarm lens true\n");
        return !frames.Video().empty() && !frames.Of(FrameType::Alarm).empty() &&
               !frames.Of(FrameType::Motion).empty();
    }));
    EXPECT_EQ(link->GetCapabilities().outputs, 3);
}

// A lost pull ends the subscription to the camera's events, not the events: an input that is on is told
// again as the next subscription that the camera answers begins, and when the recorder asks, and ends
// only with the camera's own word or its loss.
TEST_F(Onvif, AnInputOnOutlastsLostPullsAndEndsWithTheCamera) {
    StartAndOpen({"--active", "Device/Trigger/DigitalInput", "door"});
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0100"}));
    camera.write("fail PullMessages 2\n");
    ASSERT_TRUE(Hears({"will fail PullMessages 2", "failed PullMessages", "subscribed", "failed PullMessages",
                       "subscribed"}));
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0100", "0100"}));
    camera.write("Device/Trigger/DigitalInput door false\nDevice/Trigger/DigitalInput door true\n");
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0100", "0100", "0000", "0100"}));
    // The recorder ended it, as only the picture was lost: asked, the driver tells it once more.
    EXPECT_TRUE(link->TellEventsAgain());
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0100", "0100", "0000", "0100", "0100"}));

    Kill();
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0100", "0100", "0000", "0100", "0100", "0000"}));
}

// Pulls that fail for a while, the camera still answering, tell that its events have stopped coming, until
// a pull is answered again; one that fails alone is made good before it counts.
TEST_F(Onvif, EventsStopWhenPullsFailForAWhileAndComeAgainWithThePulls) {
    StartAndOpen({"--active", "Device/Trigger/DigitalInput", "door"});
    EXPECT_TRUE(Reports(FrameType::Alarm, {"0100"}));
    camera.write("fail PullMessages 1\n");
    ASSERT_TRUE(Hears({"will fail PullMessages 1", "failed PullMessages", "subscribed"}));
    EXPECT_FALSE(link->GetCapabilities().eventsStopped);
    camera.write("fail PullMessages 8\n");
    ASSERT_TRUE(Hears({"will fail PullMessages 8"}));
    EXPECT_TRUE(WaitFor([&] { return link->GetCapabilities().eventsStopped; }, 40s));
    EXPECT_TRUE(WaitFor([&] { return !link->GetCapabilities().eventsStopped; }, 40s));
}

TEST_F(Onvif, SettingTheCamerasClockLosesNoRequest) {
    StartAndOpen();
    camera.write("clock\n");
    ASSERT_TRUE(Hears({"clock set"}));
    EXPECT_TRUE(link->WritePtz({PtzOperation::Stop}));
    EXPECT_TRUE(Hears({"stop"}));
}

// A step bounds itself at the camera, so that a lost stop leaves no head turning, and a held move a little
// longer than a held key repeats it, so that one that lands after its stop ends by itself too. A step's
// stop goes twice where it fails. A step under way when its link closes still stops the head, and soon
// even when the camera hangs.
TEST_F(Onvif, AStepEndsEvenWhenItsStopIsLostOrItsLinkCloses) {
    using enum PtzOperation;
    using Clock = std::chrono::steady_clock;
    StartAndOpen();
    camera.write("fail Stop 2\n");
    ASSERT_TRUE(Hears({"will fail Stop 2"}));
    EXPECT_FALSE(link->WritePtz({Up}));
    EXPECT_TRUE(Hears({"move PanTilt 0 0.5", "failed Stop", "failed Stop", "stop timeout"}));
    // The stop that the step owes goes first.
    EXPECT_TRUE(link->WritePtz({StartLeft}));
    EXPECT_TRUE(link->WritePtz({Stop}));
    EXPECT_TRUE(Hears({"stop", "move PanTilt -0.5 0", "stop"}));
    const auto held = Clock::now();
    EXPECT_TRUE(link->WritePtz({StartRight}));
    EXPECT_TRUE(Hears({"move PanTilt 0.5 0", "stop timeout"}));
    EXPECT_GE(Clock::now() - held, kHeldMoveBound - 200ms);

    for (const bool hangs : {false, true}) {
        std::jthread step([&] { link->WritePtz({Down}); });
        ASSERT_TRUE(Hears({"move PanTilt 0 -0.5"}));
        if (hangs)
            ::kill(camera.processId(), SIGSTOP);
        const auto interrupted = Clock::now();
        link->Interrupt();
        step.join();
        EXPECT_LE(Clock::now() - interrupted, 700ms);
        if (hangs) {
            ::kill(camera.processId(), SIGCONT);
        } else {
            EXPECT_TRUE(Hears({"stop"}));
            Open();
            ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
        }
    }
}

// A head that tells no range for a move's Timeout is sent one all the same, so that a held move whose stop
// is lost ends by itself; one that faults it gets its moves without, for the rest of the link.
TEST_F(Onvif, AHeldMoveEndsByItselfOnAHeadThatTellsNoRangeOfTimeouts) {
    using enum PtzOperation;
    using Clock = std::chrono::steady_clock;
    StartAndOpen({"--no-timeout-range"});
    const auto held = Clock::now();
    EXPECT_TRUE(link->WritePtz({StartRight}));
    EXPECT_TRUE(Hears({"move PanTilt 0.5 0", "stop timeout"}));
    EXPECT_GE(Clock::now() - held, kHeldMoveBound - 200ms);
    link.reset();
    Kill();

    StartAndOpen({"--no-timeout-range", "--refuse-timeouts"});
    EXPECT_TRUE(link->WritePtz({StartRight}));
    EXPECT_TRUE(link->WritePtz({Stop}));
    EXPECT_TRUE(link->WritePtz({StartLeft}));
    EXPECT_TRUE(link->WritePtz({Stop}));
    EXPECT_TRUE(Hears({"refused timeout", "move PanTilt 0.5 0", "stop", "move PanTilt -0.5 0", "stop"}));
}

// A camera that holds a move past its answer time may carry it out after its stop has gone: once its answer
// comes, the stop goes again, and the head stands at once, not at the end of the move's Timeout. A step's
// move too, and on a head that takes no Timeout, which would turn on for good. A move that another has
// followed before its answer came is left to the camera.
TEST_F(Onvif, AMoveThatLandsAfterItsStopIsStoppedAgain) {
    using enum PtzOperation;
    using Clock = std::chrono::steady_clock;
    for (const QStringList& options : {QStringList(), QStringList{"--refuse-timeouts"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        StartAndOpen(options);
        if (!options.isEmpty()) {
            EXPECT_TRUE(link->WritePtz({StartLeft}));
            EXPECT_TRUE(link->WritePtz({Stop}));
            ASSERT_TRUE(Hears({"refused timeout", "move PanTilt -0.5 0", "stop"}));
        }
        camera.write("slow ContinuousMove 8\n");
        ASSERT_TRUE(Hears({"will be slow on ContinuousMove"}));
        const auto pressed = Clock::now();
        EXPECT_FALSE(link->WritePtz({StartLeft}));
        EXPECT_TRUE(link->WritePtz({Stop}));
        EXPECT_TRUE(Hears({"stop", "move PanTilt -0.5 0", "stop"}));
        EXPECT_LT(Clock::now() - pressed, 8s + kHeldMoveBound / 2);
        EXPECT_TRUE(Quiet(kHeldMoveBound + 500ms));

        camera.write("slow ContinuousMove 8\n");
        ASSERT_TRUE(Hears({"will be slow on ContinuousMove"}));
        EXPECT_FALSE(link->WritePtz({Left}));
        EXPECT_TRUE(Hears({"stop", "move PanTilt -0.5 0", "stop"}));
        EXPECT_TRUE(Quiet(1s));
        link.reset();
        Kill();
    }

    StartAndOpen();
    camera.write("slow ContinuousMove 8\n");
    ASSERT_TRUE(Hears({"will be slow on ContinuousMove"}));
    EXPECT_FALSE(link->WritePtz({StartLeft}));
    EXPECT_TRUE(link->WritePtz({Stop}));
    EXPECT_TRUE(link->WritePtz({StartRight}));
    EXPECT_TRUE(Hears({"stop", "move PanTilt 0.5 0", "move PanTilt -0.5 0", "stop timeout"}));
}

// A step moves and stops on a head that refuses its stop once, whose Timeouts are zero, or that refuses
// every Timeout; a head that refused a Timeout gets none again on that link. A step whose move went
// unanswered is not tried again, as the head may have moved: the same step clicked next is made, after the
// stop that the last one owes.
TEST_F(Onvif, AStepMovesAndStopsOnAnyHead) {
    using enum PtzOperation;
    const struct {
        const char* head;
        QStringList options;
        std::vector<bool> taken;  // by the step and, where it failed, by the same step clicked again
        QStringList first, next;
    } heads[] = {
        {"refusing one stop",
         {"--fail", "Stop"},
         {true},
         {"move PanTilt 0 0.5", "failed Stop", "stop"},
         {"move PanTilt 0 0.5", "stop"}},
        {"losing the answer to a move",
         {"--lose", "ContinuousMove"},
         {false, true},
         {"move PanTilt 0 0.5", "lost answer ContinuousMove", "stop", "stop", "move PanTilt 0 0.5", "stop"},
         {"move PanTilt 0 0.5", "stop"}},
        {"of zero Timeouts", {"--timeouts", "PT0S", "PT0S"}, {true}, {"move PanTilt 0 0.5", "stop"}, {}},
        {"refusing every Timeout",
         {"--refuse-timeouts"},
         {true},
         {"refused timeout", "move PanTilt 0 0.5", "stop"},
         {"move PanTilt 0 0.5", "stop"}},
    };
    for (const auto& one : heads) {
        SCOPED_TRACE(one.head);
        StartAndOpen(one.options);
        std::vector<bool> taken;
        while (taken.empty() || (!taken.back() && taken.size() < 2))
            taken.push_back(link->WritePtz({Up}));
        EXPECT_EQ(taken, one.taken);
        EXPECT_TRUE(Hears(one.first));
        EXPECT_TRUE(link->WritePtz({Up}));
        EXPECT_TRUE(Hears(one.next.isEmpty() ? one.first : one.next));
        EXPECT_TRUE(link->WritePtz({StartDown}));
        EXPECT_TRUE(link->WritePtz({Stop}));
        EXPECT_TRUE(Hears({"move PanTilt 0 -0.5", "stop"}));
        link.reset();
        Kill();
    }
}

TEST_F(Onvif, WithoutAMotionTopicTheStreamIsWatched) {
    StartAndOpen({"--no-motion"});
    EXPECT_TRUE(link->WriteMotionAreas({{{true, {0, 0, 320, 240}, 10}}}));
    EXPECT_TRUE(WaitFor([&] { return !frames.Of(FrameType::Motion).empty(); }));
}

TEST_F(Onvif, AHungCameraDoesNotOutlastAnInterrupt) {
    folder.Write(LinkOptions::kFileName, "Get_Timeout=600000<E>\r\n");
    Library patient(folder.Path());
    Start();
    const auto hung = patient.Open({"127.0.0.1", port, 1, "guard", "s3cret <&>"}, 0, frames.Handler());
    ASSERT_TRUE(Hears({"stream cam2", "subscribed"}));
    ::kill(camera.processId(), SIGSTOP);
    std::atomic<bool> asking = false;
    const std::jthread asker([&] {
        asking = true;
        EXPECT_FALSE(hung->ReadImageAdjust());
    });
    ASSERT_TRUE(WaitFor([&] { return asking.load(); }));
    hung->Interrupt();
}

TEST(OnvifXml, IsMatchedByNamespaceAndHostileFormsAreRefused) {
    using namespace onvif;
    const auto answer = Element::Parse(
        R"(<a xmlns:tt="urn:other" xmlns:x="http://www.onvif.org/ver10/schema"><tt:Width>1</tt:Width><x:Width> 2 </x:Width></a>)");
    EXPECT_EQ(answer.value()[tt("Width")].Number(), 2);
    EXPECT_FALSE(Element::Parse("<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>"));
    EXPECT_FALSE(Element::Parse(QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)));
    EXPECT_FALSE(Element::Parse("<a>" + QByteArray("<b/>").repeated(100000) + "</a>"));
    EXPECT_FALSE(Element::Parse("<a xmlns='" + QByteArray(100000, 'x') + "'><b/></a>"));
    EXPECT_FALSE(Element::Parse("<a><b></a>"));
}

}  // namespace
}  // namespace kelvo::optolink
