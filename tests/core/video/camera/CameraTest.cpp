#include <QProcess>
#include <future>

#include "core/codec/VideoDecoder.h"
#include "core/config/CameraFields.h"
#include "core/optolink/PtzProtocols.h"
#include "core/optolink/sim/SimulatedCamera.h"
#include "core/video/camera/CCameraMpeg4.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FrameLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo {
namespace {

using namespace test;
using enum PtzOperation;
using optolink::PtzCommand;

// The scene stands still with the clock, so two pictures differ only by what the camera was told.
class Camera : public testing::Test {
protected:
    void Connect(const QString& address) {
        settings.IP = address;
        camera.Disconnect();
        frames.Clear();
        camera.Recreate(settings, 0);
    }

    optolink::SimulatedCamera& Device() { return *library.Simulated(0); }

    std::vector<PtzCommand> PtzReceived() {
        camera.GetImageAdjust(settings);  // a read waits for the writes
        return Device().Received<PtzCommand>();
    }

    // The next frame of a type; empty when none comes.
    QByteArray Next(FrameType type) {
        const size_t seen = frames.Of(type).size();
        return WaitFor([&] { return frames.Of(type).size() > seen; })
                   ? ToByteArray(frames.Of(type)[seen]->Data())
                   : QByteArray();
    }

    // The mean difference of brightness between a Motion JPEG frame and the next one.
    double DistanceFrom(const QByteArray& jpeg) {
        const auto grey = [](const QByteArray& bytes) {
            return QImage::fromData(bytes).convertToFormat(QImage::Format_Grayscale8);
        };
        const QImage then = grey(jpeg);
        const QImage now = grey(Next(FrameType::Key));
        double sum = 0;
        for (qsizetype index = 0; index < then.sizeInBytes(); ++index)
            sum += std::abs(then.constBits()[index] - now.constBits()[index]);
        return sum / then.sizeInBytes();
    }

    TempFolder folder;
    FakeClock clock;
    FrameLog frames;
    optolink::Library library{folder.Path(), clock};
    sys_camera_set settings{.EnableCam = true, .IP = "sim:size=320x240"};
    std::mutex refusalsLock;
    QStringList refusals;  // "what: reason", as the camera's refusals of the outputs are told
    CCamera camera{NetworkCameras(library, frames.Handler(), {},
                                  [this](int, const QString& what, const QString& reason) {
                                      const std::scoped_lock locked(refusalsLock);
                                      refusals << what + ": " + reason;
                                  }),
                   settings, 0};
    PresetNames presets;
};

TEST_F(Camera, AChannelWithoutACameraGivesFixedAnswers) {
    Connect("");
    const sys_camera_set before = settings;
    EXPECT_FALSE(camera.HasImplementation() || camera.IsConnected() || camera.GetVideoSettings(settings));
    EXPECT_EQ(camera.GetLinkStatus(), LinkStatus::NoLink);

    camera.Recreate({.CameraType = CameraKind::Attached}, 0);
    EXPECT_TRUE(camera.HasImplementation() && camera.IsConnected() && camera.GetVideoSettings(settings));
    EXPECT_EQ(camera.GetResolutionList(), QStringList{"-----"});
    EXPECT_TRUE(settings == before);

    for (const auto& [enabled, port] : {std::pair(false, 80), {true, 0}, {true, 65536}}) {
        camera.Recreate({.EnableCam = enabled, .IP = "sim:", .HttpPort = port}, 0);
        EXPECT_EQ(camera.GetLinkStatus(), LinkStatus::NoLink) << port;
        EXPECT_LT(camera.EnableTwoWayAudio(true), 0);
    }
}

TEST_F(Camera, FailedReadsGiveFixedValues) {
    camera.GetVideoSettings(settings);
    Device().SetStatus(LinkStatus::Dropped);
    settings.DeviceID = 9;
    MotionAreaSet areas{{{true, {1, 2, 3, 4}, 9}}};
    EXPECT_TRUE(camera.GetVideoSettings(settings) && camera.GetMotionAreas(areas) &&
                camera.GetPTZSettings(settings, presets));
    // A click works from the outputs' states, and set-up takes their mode and time for the camera's: a
    // failed read neither passes for read nor turns a delay switch into a latched one.
    sys_camera_set outputs;
    outputs.OutputMode = optolink::Outputs::kTriggerMode;
    outputs.OutputInterval = 9;
    outputs.OutputState = {true, false, true, false};
    const sys_camera_set known = outputs;
    EXPECT_FALSE(camera.GetOutputState(outputs));
    EXPECT_TRUE(outputs == known);

    EXPECT_THAT(
        (std::array{settings.Resolution, settings.VideoFormat, settings.FrameRate, settings.CompressionR}),
        testing::Each(-1));
    EXPECT_EQ(camera.GetVideoFormatList(), (QStringList{"MPEG4", "MJPEG", "H.264"}));
    EXPECT_THAT(areas, testing::Each(MotionArea{.sensitivity = 5}));
    EXPECT_THAT(presets, testing::Each(QString("not available.")));
    EXPECT_EQ(camera.GetPTZProtocolList(), QStringList{"-----"});
    EXPECT_EQ(settings.DeviceID, 0);
    EXPECT_FALSE(camera.IsConnected() || camera.GetSDFileList() || !camera.GetDetectInfo().empty());

    Device().SetStatus(LinkStatus::VideoLoss);
    EXPECT_TRUE(camera.IsConnected());
}

TEST_F(Camera, VideoSettingsChangeTheStreamAndOutliveTheLink) {
    camera.GetVideoSettings(settings);
    EXPECT_EQ(camera.GetResolutionList(),
              (QStringList{"320x240", "640x480", "800x600", "1280x720", "1920x1080"}));
    EXPECT_EQ(camera.GetFrameRateList().value(9), "10 fps");

    for (const auto& [position, codec] :
         {std::pair(0, VideoCodec::Mpeg4), {1, VideoCodec::MotionJpeg}, {2, VideoCodec::H264}}) {
        const sys_camera_set wanted{
            .Resolution = 2, .FrameRate = 10, .CompressionR = 4, .VideoFormat = position};
        camera.GetVideoSettings(settings);
        camera.ApplyVideoSettings(wanted);
        Connect(settings.IP);

        ASSERT_TRUE(WaitFor([&] { return !frames.Video().empty(); }));
        const StreamInfo info = StreamInfo::From(*frames.All().front()).value();
        EXPECT_EQ(std::pair(info.codec, info.frameRate), std::pair(codec, 10.0));
        EXPECT_EQ(VideoDecoder(codec).Decode(frames.Video().front()->Data()).Size(), QSize(800, 600));
        camera.GetVideoSettings(settings);
        EXPECT_EQ((std::array{settings.Resolution, settings.VideoFormat, settings.CompressionR}),
                  (std::array{2, position, 4}));
    }
    settings.Resolution = 0;
    camera.ApplyVideoSettings(settings);
    EXPECT_TRUE(
        WaitFor([&] { return StreamInfo::From(*frames.Of(FrameType::System).back())->width == 320; }));
}

TEST_F(Camera, PtzArgumentsAreCheckedAndPassedOn) {
    camera.GetPTZSettings(settings, presets);
    const struct {
        PtzOperation operation;
        PtzArgument argument;
        std::optional<PtzCommand> sent;
    } cases[] = {
        {SetPreset, "12:Door: back", PtzCommand{.operation = SetPreset, .number = 12, .name = "Door: back"}},
        {SetPreset, "Door", {}},
        {SetPreset, "129:Door", {}},
        {SetPreset, "0:Door", {}},
        {RemovePreset, "3", PtzCommand{.operation = RemovePreset, .number = 3}},
        {RemovePreset, "0", {}},
        {GoToPreset, {}, {}},
        {GoToPreset, 0, {}},
        {GoToPreset, 129, {}},
        {GoToPreset, 12, PtzCommand{.operation = GoToPreset, .number = 12}},
        {Custom, " FF 01 zz 10A ", PtzCommand{.operation = Custom, .bytes = "\xFF\x01\x0A"}},
        {Custom, "  ", {}},
        {OsdConfirm, {}, PtzCommand{.operation = OsdConfirm}},
        {PtzOperation(47), {}, {}},
        {CentreOn, PaneClick{0, 0, 1, 1}, {}},
        {SetAlarmPreset, AlarmPreset{33, 1}, {}},
        {SetAlarmPreset, AlarmPreset{0, 1}, {}},
        {SetAlarmPreset, AlarmPreset{1, 129}, {}},
        {SetAlarmPreset, AlarmPreset{1, 0}, PtzCommand{.operation = SetAlarmPreset, .alarmPoint = 1}},
        {SetAlarmPreset, AlarmPreset{2, 4},
         PtzCommand{.operation = SetAlarmPreset, .number = 4, .alarmPoint = 2}},
        {ApplySettings, PtzLine{5, 7, 1, 3}, PtzCommand{ApplySettings, 1U << 4, 7, 1, 3}},
    };
    for (const auto& test : cases) {
        auto expected = PtzReceived();
        if (test.sent)
            expected.push_back(*test.sent);
        camera.PTZControl(test.operation, test.argument);
        EXPECT_TRUE(PtzReceived() == expected) << "case " << &test - cases;
    }

    camera.GetPTZSettings(settings, presets);
    EXPECT_EQ(std::pair(presets[12], presets[3]),
              std::pair(QString("12:Door: back"), QString("not available.")));
    EXPECT_EQ(camera.GetPTZProtocolList().value(settings.PTZProtocol), "PELCO-D");
    EXPECT_STREQ(PtzProtocolOfBit(camera.SupportsPTZ()).name, "PELCO-D");
    EXPECT_EQ(
        (std::array{settings.DeviceID, settings.BaudRate, settings.Speed, settings.AlarmPointPreset[2]}),
        (std::array{7, 1, 3, 4}));
}

TEST_F(Camera, PtzMovesTheViewAndAPresetBringsItBack) {
    Connect("sim:size=320x240&format=mjpeg");
    const QByteArray home = Next(FrameType::Key);
    camera.PTZControl(SetPreset, "9:Here");
    for (const PtzOperation move : {StartLeft, ZoomIn, AutoPatrol}) {
        camera.PTZControl(move);
        ASSERT_TRUE(WaitFor([&] { return DistanceFrom(home) > 15; })) << int(move);
        camera.PTZControl(GoToPreset, 9);
        ASSERT_TRUE(WaitFor([&] { return DistanceFrom(home) < 4; })) << int(move);
    }
}

TEST_F(Camera, ABusyCameraLosesMovementsButNoStopAndNoSetting) {
    Device().HoldRequests(true);
    auto read = std::async(std::launch::async, [&] { return camera.GetSDFileList().has_value(); });
    for (int step = 0; step < 500; ++step) {
        camera.PTZControl(StartLeft);
        camera.PTZControl(Stop);
    }
    for (int preset = 1; preset < kPresetSlots; ++preset)
        camera.PTZControl(SetPreset, QString("%1:Gate").arg(preset));
    EXPECT_TRUE(camera.IsConnected()) << "must not wait for the read";
    Device().HoldRequests(false);
    EXPECT_TRUE(read.get());

    const auto received = PtzReceived();
    ASSERT_GT(received.size(), 128U);
    EXPECT_LE(received.size(), 128 + RequestQueue::kLength + 2);
    const auto afterStop = received.end() - 128;
    EXPECT_EQ(afterStop[-1].operation, Stop);
    for (int preset = 1; preset < kPresetSlots; ++preset)
        EXPECT_EQ(afterStop[preset - 1].number, preset);
}

TEST_F(Camera, AWriteIsTriedTwiceAndTellsItsResult) {
    const auto result = [&](const std::function<void()>& meanwhile) {
        std::atomic<int> taken = -1;
        camera.SetDetectInfo({{.Type = DetectType::Tampering}, {.Type = DetectType::Boundary}},
                             [&](bool value) { taken = value; });
        meanwhile();
        EXPECT_TRUE(WaitFor([&] { return taken >= 0; }));
        return taken == 1;
    };
    Device().RefuseRequests(1);
    EXPECT_TRUE(result([] {}));
    Device().RefuseRequests(2);
    EXPECT_FALSE(result([] {}));
    Device().HoldRequests(true);
    EXPECT_FALSE(result([&] { camera.Disconnect(); }));
}

// What an answer calls into may go once the link is closed: by then every write has had its answer.
TEST_F(Camera, NoWriteIsAnsweredAfterItsLinkIsClosed) {
    Device().HoldRequests(true);
    std::atomic<int> sent = -1;
    std::atomic<int> waiting = -1;
    camera.SetImageAdjust({.Brightness = 33}, [&](bool value) { sent = value; });
    camera.SetCCDOptions({}, [&](bool value) { waiting = value; });
    camera.Disconnect();
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(waiting, 0);

    std::atomic<int> late = -1;
    camera.SetImageAdjust({}, [&](bool value) { late = value; });
    EXPECT_EQ(late, 0);
}

TEST_F(Camera, PictureLevelsAndSensorOptionsRoundTrip) {
    sys_camera_set wanted;
    fields::Picture(wanted) = std::tuple(20, 8, 32, 0, 0, 1, 0, 1);
    camera.SetImageAdjust(wanted);
    camera.SetCCDOptions(wanted);
    EXPECT_TRUE(camera.GetImageAdjust(settings) && camera.GetCCDOptions(settings));
    EXPECT_EQ(fields::Picture(settings), fields::Picture(wanted));

    std::atomic<int> taken = -1;
    camera.SetImageAdjust({.Brightness = 33}, [&](bool value) { taken = value; });
    EXPECT_TRUE(WaitFor([&] { return taken == 0; }));
    camera.GetImageAdjust(settings);
    EXPECT_EQ(settings.Brightness, 20);
}

TEST_F(Camera, OutputsSwitchAndTriggersFallBack) {
    for (const int mode : {0, 1}) {
        camera.SetOutputState(
            {.OutputMode = mode, .OutputInterval = 7, .OutputState = {false, true, false, true}});
        camera.GetOutputState(settings);
        EXPECT_EQ(settings.OutputState, (std::array{false, true, false, true}));
        clock.Advance(7s);
        camera.GetOutputState(settings);
        EXPECT_EQ(settings.OutputState[1], mode == 0);
    }
}

// A refused write of the outputs names the outputs that it switches, from the states that the camera last
// told; a write that switches none, as of the mode alone, is a write of the outputs.
TEST_F(Camera, ARefusedWriteOfTheOutputsNamesTheOutputsItSwitches) {
    const struct {
        std::array<bool, 4> states;
        int mode;
        const char* told;
    } cases[] = {
        {{false, true, false, false}, 0, "the switch of output 2"},
        {{true, false, true, false}, 0, "the switch of outputs 1, 3"},
        {{false, false, false, false}, 1, "the write of the outputs"},
    };
    for (const auto& [states, mode, told] : cases) {
        SCOPED_TRACE(told);
        ASSERT_TRUE(camera.GetOutputState(settings));
        settings.OutputState = states;
        settings.OutputMode = mode;
        Device().RefuseRequests(2);  // the write and its second try
        std::optional<OutputOutcome> outcome;
        std::mutex outcomeLock;
        camera.SetOutputStateTelling(settings, [&](const OutputOutcome& end) {
            const std::scoped_lock locked(outcomeLock);
            outcome = end;
        });
        ASSERT_TRUE(WaitFor([&] {
            const std::scoped_lock locked(outcomeLock);
            return outcome.has_value();
        }));
        EXPECT_EQ(outcome->kind, OutputOutcome::Refused);
        const std::scoped_lock locked(refusalsLock);
        EXPECT_EQ(refusals, QStringList(told + QString(": refused by the simulated camera")));
        refusals.clear();
    }
}

TEST_F(Camera, DetectionsRoundTripAndPeopleAreCounted) {
    detect_info counting{.Type = DetectType::Counting,
                         .Sensitivity = 8,
                         .Interval = 4000,
                         .SizeFilter = {1, 2, 3, 4},
                         .FromDevice = true};
    counting.Lines[0] = {160, 0, 160, 240, 1};
    detect_info foreign{.Type = DetectType::ForeignObj, .FromDevice = true};
    foreign.Areas = {{{1, 1, 9, 9}, {2, 2, 8, 8}, {3, 3, 7, 7}}};
    camera.SetDetectInfo({counting, foreign});

    foreign.Areas[2] = {};
    EXPECT_THAT(camera.GetDetectInfo(), testing::IsSupersetOf({counting, foreign}));
    EXPECT_EQ(Device().Received<optolink::Detection>().at(0).lines[0].dir, -1);

    ASSERT_TRUE(WaitFor([&] {
        clock.Advance(500ms);
        Next(FrameType::Predicted);
        return !frames.Of(FrameType::Detection).empty();
    }));
    ByteReader report(frames.Of(FrameType::Detection).front()->Data());
    EXPECT_EQ(report.ReadBytes(19)[1], 8);
    EXPECT_EQ(report.Read<int32_t>() + report.Read<int32_t>(), 1);
}

TEST_F(Camera, AScriptRaisesEventsAndFaults) {
    Connect("sim:size=320x240&login=guard:secret&script=0:motion:1,0:input1:1,0:Boundary:1,1:status:-100");
    EXPECT_EQ(camera.GetLinkStatus(), LinkStatus::LoginRefused);
    settings.Account = "guard";
    settings.Password = "secret";
    Connect(settings.IP);

    ASSERT_TRUE(WaitFor([&] { return camera.GetLinkStatus() == LinkStatus::Dropped; }));
    Device().SetStatus(LinkStatus::Streaming);
    ASSERT_TRUE(WaitFor([&] { return !frames.Of(FrameType::Detection).empty(); }));
    const auto first = [&](FrameType type) { return ToByteArray(frames.Of(type).at(0)->Data()).toHex(); };
    EXPECT_EQ(first(FrameType::Motion), "01");
    EXPECT_EQ(first(FrameType::Alarm), "0101");
    EXPECT_EQ(first(FrameType::Detection), "0107" + QByteArray(36, '0') + "82006e00be00aa00");
}

TEST_F(Camera, SoundComesWhenAskedForAndTalkBackArrives) {
    Next(FrameType::Predicted);
    EXPECT_THAT(frames.Of(FrameType::Audio), testing::IsEmpty());
    camera.SetAudioEnable({.RecAudio = true});
    EXPECT_FALSE(Next(FrameType::Audio).isEmpty());

    EXPECT_LT(camera.SendAudioOut(AsBytes("too early")), 0);
    EXPECT_EQ(camera.EnableTwoWayAudio(true), 0);
    EXPECT_EQ(camera.SendAudioOut(AsBytes("hello")), 0);
    EXPECT_EQ(Device().TalkBackReceived(), "hello");
}

TEST_F(Camera, ADeviceWithDisksPlaysFromAnEvent) {
    EXPECT_FALSE(camera.GetRemoteDiskInfo());
    Connect("sim:size=320x240&disks=2");
    EXPECT_TRUE(camera.QueryCapability3());
    EXPECT_EQ(camera.GetRemoteDiskInfo().value().disks, 3);
    const FileTime event = camera.SelectRemoteDisk(1).value().at(2).time;

    camera.SendDVRKey(DvrKey::PlayFrom, event);
    EXPECT_TRUE(WaitFor([&] {
        const QByteArray status = Next(FrameType::StreamStatus);
        ByteReader reader(AsBytes(status));
        return reader.Read<FileTime>() - event < 1min && reader.Read<int32_t>() == 2;
    }));
}

TEST_F(Camera, EveryFileOnTheCardDownloadsAndPlays) {
    const CardFileSet card = camera.GetSDFileList().value();
    EXPECT_EQ(card.size(), 3U);
    for (const SD_FILE_PARAM& entry : card) {
        const QString stem = QString::asprintf("%08u/%06u%c", entry.date, entry.time, entry.event);
        if (entry.kind == CardFileKind::Avi) {
            const QString clip = folder.Write("clip.avi", camera.DownloadSDFile(stem + ".avi").value());
            EXPECT_EQ(QProcess::execute(
                          "ffmpeg", {"-nostdin", "-v", "error", "-xerror", "-i", clip, "-f", "null", "-"}),
                      0);
            continue;
        }
        for (const QString& file : entry.files) {
            const QString name = entry.kind == CardFileKind::Picture ? stem + ".jpg" : stem + '/' + file;
            EXPECT_EQ(QImage::fromData(camera.DownloadSDFile(name).value()).size(), QSize(640, 480));
        }
    }
    EXPECT_FALSE(camera.DownloadSDFile("../../etc/passwd"));
}

}  // namespace
}  // namespace kelvo
