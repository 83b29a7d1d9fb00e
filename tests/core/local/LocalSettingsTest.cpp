#include <semaphore>

#include <QDeadlineTimer>
#include <QDir>
#include <QSignalSpy>
#include <QThread>

#include "core/config/CameraFields.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/Sockets.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Done = SettingsService::Done;

class LocalSettingsTest : public testing::Test, protected TestRecorder {
protected:
    LocalSettingsTest() {
        AddCamera(0);
        Start();
    }

    static Status Await(const std::function<void(Done)>& start) {
        std::optional<Status> outcome;
        start([&](const Status& status) { outcome = status; });
        EXPECT_TRUE(WaitFor([&] { return outcome.has_value(); }));
        return *outcome;
    }
    Status SaveSystem(const SettingsService::SystemEdit& edit) {
        return Await([&](Done done) { settings.SaveSystem(edit, done); });
    }
    Status Save(int channel, const ChannelSettings& edited) {
        return Await([&](Done done) {
            settings.SaveChannels({{channel, [=](auto& all) { all = edited; }}}, done);
        });
    }

    // Channel 0 as its camera tells it.
    ChannelSettings Read() {
        bool answered = false;
        const auto query = settings.QueryCamera(0, [&](const CameraCapabilities& offered) {
            capabilities = offered;
            answered = true;
        });
        EXPECT_TRUE(WaitFor([&] { return answered; }));
        return settings.StoredChannel(0);
    }
    int CameraResolution() {
        sys_camera_set read;
        Live().Camera(0).GetVideoSettings(read);
        return read.Resolution;
    }
    static bool Listens(int port) { return RawSocket::Connect(port).IsOpen(); }

    LocalSettings& settings = site->Settings();
    CameraCapabilities capabilities;
};

TEST_F(LocalSettingsTest, TheServerMovesAndStaysWhereItWasWhenThePortIsTaken) {
    const int first = FreePort(), second = FreePort();
    ASSERT_TRUE(SaveSystem([=](auto& system) { system.WebServer = true, system.ServerPort = first; }));
    EXPECT_TRUE(Listens(first));
    ASSERT_TRUE(SaveSystem([=](auto& system) { system.ServerPort = second; }));
    EXPECT_TRUE(Listens(second) && !Listens(first));

    const RawListener taken;
    const Status moved =
        SaveSystem([&](auto& system) { system.ServerPort = taken.Port(), system.SiteName = "Yard"; });
    EXPECT_EQ(moved.Message(), UiText(Text::PortInUse, taken.Port()));
    EXPECT_TRUE(Listens(second));
    ASSERT_TRUE(Store().Load());
    EXPECT_EQ(settings.System()->ServerPort, second);
    EXPECT_EQ(settings.System()->SiteName, "Yard");

    for (const int refused : {0, 70000, settings.System()->HTTPServerPort})
        EXPECT_FALSE(SaveSystem([=](auto& system) { system.ServerPort = refused; })) << refused;
}

TEST_F(LocalSettingsTest, SavesThatOverlapKeepEachOthersChangesAndAutostartFollows) {
    QSignalSpy saved(&settings, &LocalSettings::SystemSaved),
        replaced(&settings, &SettingsService::SystemReplaced);
    settings.ApplyRemoteSystem([](auto& system) { system.DateFormat = 3; }, {});
    ASSERT_TRUE(SaveSystem([](auto& system) { system.AutoRun = true; }));
    EXPECT_EQ(settings.System()->DateFormat, 3);
    EXPECT_TRUE(Autostart(kProductTitle).IsEnabled());
    EXPECT_TRUE(saved.size() == 1 && replaced.size() == 1);

    ASSERT_TRUE(SaveSystem([](auto& system) { system.AutoRun = false; }));
    EXPECT_FALSE(Autostart(kProductTitle).IsEnabled());
}

TEST_F(LocalSettingsTest, APreviewReachesPanesAndCameraButNoFileAndIsTakenBack) {
    const ChannelSettings stored = Read();
    ASSERT_GT(capabilities.resolutions.size(), 1);
    ChannelSettings edited = stored;
    edited.camera.Tag = "Gate";
    edited.camera.Resolution = (stored.camera.Resolution + 1) % capabilities.resolutions.size();
    settings.PreviewChannel(0, edited);
    EXPECT_EQ(settings.Camera(0)->Tag, "Gate");
    EXPECT_EQ(CameraResolution(), edited.camera.Resolution);

    ASSERT_TRUE(Save(1, settings.StoredChannel(1)));
    EXPECT_FALSE(folder.Read("GeneralCamera.xml").contains("Gate"));
    EXPECT_TRUE(Read() == stored);

    settings.RevertChannels();
    EXPECT_EQ(settings.Camera(0)->Tag, stored.camera.Tag);
    EXPECT_EQ(CameraResolution(), stored.camera.Resolution);
}

TEST_F(LocalSettingsTest, ATrialLinkEndsWithTheRevertAndStaysWithTheSave) {
    ChannelSettings edited = settings.StoredChannel(1);
    edited.camera.EnableCam = true;
    edited.camera.IP = "sim:size=320x240";
    const auto streams = [&] { return WaitFor([&] { return Live().State(1).message.isEmpty(); }); };
    settings.Reconnect(1, edited);
    EXPECT_TRUE(streams());
    settings.RevertChannels();
    EXPECT_FALSE(Live().Camera(1).IsConnected());
    EXPECT_EQ(Live().State(1).message, "No IPCam");

    ASSERT_TRUE(Save(1, edited));
    EXPECT_TRUE(streams());
    settings.RevertChannels();
    ASSERT_TRUE(Store().Load());
    EXPECT_TRUE(Live().Camera(1).IsConnected() && settings.Camera(1)->EnableCam);
}

TEST_F(LocalSettingsTest, ASaveSendsOnlyWhatChangedAndNamesItsSections) {
    ChannelSettings edited = Read();
    ASSERT_TRUE(Await([&](Done done) { settings.SaveZoom(0, {true, {1, 2, 30, 40}, 50}, done); }));
    const FileTime tomorrow = SystemClock().Now() + 24h;
    edited.motionAreas[1] = {true, {10, 10, 100, 100}, 4};
    edited.periods = {{tomorrow, tomorrow + 1h, RecordMode::Motion},
                      {tomorrow, tomorrow + 2h, RecordMode::None}};
    LocalSettings::SavedSections sections;
    QObject::connect(&settings, &LocalSettings::ChannelsSaved,
                     [&](const auto& changed) { sections = changed; });

    ASSERT_TRUE(Save(0, edited));
    EXPECT_THAT(sections[0], ElementsAre(ChannelSection::Schedule, ChannelSection::Motion));
    const ChannelSettings stored = Read();
    EXPECT_EQ(stored.motionAreas, edited.motionAreas);
    EXPECT_EQ(stored.periods.size(), 1u);
    EXPECT_EQ(stored.camera.Zoom.Ratio, 50);
    EXPECT_THAT(Simulated(0)->Received<optolink::VideoSettings>(), IsEmpty());
    EXPECT_THAT(Simulated(0)->Received<optolink::PtzCommand>(), IsEmpty());
    EXPECT_THAT(Simulated(0)->Received<optolink::ImageAdjust>(), IsEmpty());
    EXPECT_THAT(Simulated(0)->Received<optolink::CcdOptions>(), IsEmpty());
}

TEST_F(LocalSettingsTest, ASavedPictureReachesTheCameraOnceAndIsStored) {
    ChannelSettings edited = Read();
    ASSERT_TRUE(Live().Camera(0).GetImageAdjust(edited.camera) &&
                Live().Camera(0).GetCCDOptions(edited.camera));
    ASSERT_TRUE(Save(0, edited));
    const auto sent = [&] {
        sys_camera_set read;
        Live().Camera(0).GetImageAdjust(read);  // a read waits for the writes
        return std::pair(Simulated(0)->Received<optolink::ImageAdjust>().size(),
                         Simulated(0)->Received<optolink::CcdOptions>().size());
    };
    const auto before = sent();
    edited.camera.Contrast = 30;
    ASSERT_TRUE(Save(0, edited));
    edited.camera.BackLight = 1;
    ASSERT_TRUE(Save(0, edited));

    sys_camera_set read;
    ASSERT_TRUE(Live().Camera(0).GetImageAdjust(read) && Live().Camera(0).GetCCDOptions(read));
    EXPECT_EQ(fields::Picture(read), fields::Picture(edited.camera));
    EXPECT_EQ(sent(), std::pair(before.first + 1, before.second + 1));
    EXPECT_EQ(Simulated(0)->Received<optolink::ImageAdjust>().back().contrast, 30);
    ASSERT_TRUE(Store().Load());
    EXPECT_EQ(settings.Camera(0)->Contrast, 30);
}

// A read of the camera that began before a save, and whose answer comes after the save is written but
// before it is in force, is not taken over the save: the camera still told the values from before it.
TEST_F(LocalSettingsTest, AReadBegunBeforeASaveIsNotTakenOverIt) {
    const ChannelSettings before = Read();
    ChannelSettings edited = before;
    edited.motionAreas[1] = {true, {10, 10, 100, 100}, 4};
    edited.camera.Resolution = before.camera.Resolution == 0 ? 1 : 0;
    const ChannelControl::TakeRead take = settings.BeginRead(0);
    std::optional<Status> saved;
    settings.SaveChannels({{0, [=](auto& all) { all = edited; }}},
                          [&](const Status& status) { saved = status; });
    // The save is written, and waits for this thread to put it in force: the read's answer lands first.
    const QDeadlineTimer deadline(5000);
    while (settings.StoredChannel(0).motionAreas != edited.motionAreas && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    take([&](ChannelSettings& read) {
        read.motionAreas = before.motionAreas;
        fields::Video(read.camera) = fields::Video(before.camera);
    });
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));

    ASSERT_TRUE(*saved);
    EXPECT_EQ(settings.StoredChannel(0).motionAreas, edited.motionAreas);
    EXPECT_EQ(settings.StoredChannel(0).camera.Resolution, edited.camera.Resolution);
    const ChannelSettings read = Read();
    EXPECT_EQ(read.motionAreas, edited.motionAreas);
    EXPECT_EQ(read.camera.Resolution, edited.camera.Resolution);
}

// The output commands switch outputs while a save of the same channel is being written.
TEST_F(LocalSettingsTest, OutputsSwitchedDuringASaveStaySwitched) {
    std::binary_semaphore editing{0}, switched{0};
    std::optional<Status> saved;
    settings.SaveChannels({{0,
                            [&](ChannelSettings& edited) {
                                editing.release();
                                switched.acquire();
                                edited.camera.Tag = "Gate";
                            }}},
                          [&](const Status& status) { saved = status; });
    editing.acquire();
    sys_camera_set outputs = settings.StoredChannel(0).camera;
    outputs.OutputMode = 1;
    outputs.OutputInterval = 60;
    outputs.OutputState = {true, false, true, false};
    ASSERT_TRUE(settings.SetOutputs(0, outputs));
    switched.release();
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));

    ASSERT_TRUE(*saved);
    const sys_camera_set stored = settings.StoredChannel(0).camera;
    EXPECT_EQ(stored.Tag, "Gate");
    EXPECT_EQ(fields::OutputTiming(stored), std::tuple(1, 60));
    EXPECT_EQ(stored.OutputState, outputs.OutputState);
}

// Two clicks in a row on a latching camera, each on its own output: each switch holds the output that it
// wrote, not the others as they were when it was made, whichever read back of the camera ends last.
TEST_F(LocalSettingsTest, TwoSwitchesInARowEachHoldTheOutputThatTheyWrote) {
    std::optional<bool> known;
    settings.WhenOutputsKnown(0, [&](bool isKnown) { known = isKnown; });
    ASSERT_TRUE(WaitFor([&] { return known.has_value(); }));
    ASSERT_EQ(settings.StoredChannel(0).camera.OutputMode, 0);
    int done = 0;
    const auto count = [&](const OutputOutcome& outcome) {
        done += outcome.kind == OutputOutcome::Switched ? 1 : 100;
    };
    settings.SwitchOutputs(0, {false, true, false, false}, {{std::nullopt, true}}, count);
    settings.SwitchOutputs(0, {true, false, false, false}, {{true}}, count);
    ASSERT_TRUE(WaitFor([&] { return done >= 2; }));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(settings.StoredChannel(0).camera.OutputState, (std::array{true, true, false, false}));
    EXPECT_EQ(Simulated(0)->Received<optolink::Outputs>().back().states,
              (std::array{true, true, false, false}));
}

// A switch judged on a read of the outputs is made however the camera has told its relays' states since,
// as it tells them one by one as its link opens, so that the switches reach it in the order of their
// clicks; not where the camera may have set their modes anew since, and the system log says why. The
// camera holds its requests, so that no read after the news can end before the switch is judged.
TEST_F(LocalSettingsTest, ASwitchJudgedOnAReadIsMadeUnlessTheCameraMayHaveSetItsModesAnewSince) {
    constexpr char kRefused[] =
        "No output was switched, as the camera's outputs have not been read since it came on line";
    const struct {
        const char* news;
        std::function<void(optolink::SimulatedCamera&)> tell;
        OutputOutcome::Kind ends;
    } cases[] = {
        {"another relay told on", [](auto& camera) { camera.TellOutput(2, true); }, OutputOutcome::Switched},
        {"another relay told off", [](auto& camera) { camera.TellOutput(2, false); },
         OutputOutcome::Switched},
        {"the relays lost", [](auto& camera) { camera.LoseOutputs(); }, OutputOutcome::NotSent},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.news);
        std::optional<bool> known;
        settings.WhenOutputsKnown(0, [&](bool isKnown) { known = isKnown; });
        ASSERT_TRUE(WaitFor([&] { return known.has_value(); }));
        ASSERT_TRUE(*known);
        const size_t written = Simulated(0)->Received<optolink::Outputs>().size();
        const int refusals = LogCount("System", kRefused);
        Simulated(0)->HoldRequests(true);
        each.tell(*Simulated(0));
        std::optional<OutputOutcome::Kind> ended;
        settings.SwitchOutputs(0, {false, true, false, false}, {{std::nullopt, true}},
                               [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        Simulated(0)->HoldRequests(false);
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }));
        EXPECT_EQ(*ended, each.ends);
        const bool isMade = each.ends == OutputOutcome::Switched;
        EXPECT_EQ(Simulated(0)->Received<optolink::Outputs>().size() > written, isMade);
        EXPECT_EQ(LogCount("System", kRefused), refusals + (isMade ? 0 : 1));
        // Back at rest for the next case, from a read of the outputs as they stand.
        known.reset();
        settings.WhenOutputsKnown(0, [&](bool isKnown) { known = isKnown; });
        ASSERT_TRUE(WaitFor([&] { return known.has_value(); }));
        ended.reset();
        settings.SwitchOutputs(0, {}, {{false, false, false, false}},
                               [&](const OutputOutcome& outcome) { ended = outcome.kind; });
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }));
    }
}

// Where the camera may have switched its relays by itself and has not told them, as after a lost pull of
// its events, the recorder holds them as not known soon after, so that a client that reads the outputs
// every few seconds shows it within 5 s. A look every few seconds would be in time for some of these
// rounds by chance, not for all.
TEST_F(LocalSettingsTest, OutputsThatTheCameraLostAreHeldAsNotKnownSoonAfter) {
    std::optional<bool> known;
    settings.WhenOutputsKnown(0, [&](bool isKnown) { known = isKnown; });
    ASSERT_TRUE(WaitFor([&] { return known.has_value(); }));
    ASSERT_TRUE(*known);
    sys_camera_set outputs = settings.StoredChannel(0).camera;
    const auto unknown = [&] { return settings.StoredChannel(0).camera.OutputStateUnknown; };
    for (const int mode : {1, 0, 1, 0}) {
        outputs.OutputMode = mode;
        const size_t written = Simulated(0)->Received<optolink::Outputs>().size();
        ASSERT_TRUE(settings.SetOutputs(0, outputs));
        ASSERT_TRUE(WaitFor([&] { return Simulated(0)->Received<optolink::Outputs>().size() > written; }));
        ASSERT_EQ(unknown(), (std::array<bool, 4>{}));
        Simulated(0)->LoseOutputs();
        EXPECT_TRUE(WaitFor(
            [&] {
                return unknown() == std::array{true, true, true, true};
            },
            1500ms))
            << "in mode " << mode;
    }
}

// The operator's save of the outputs' mode ends once the camera carries it; one that the camera refuses is
// undone, at the camera and in the file, and the save says so, as the system log does. A contact wired the
// other way at rest reaches the camera too, and its output stays off.
TEST_F(LocalSettingsTest, ASaveOfTheOutputsIsMadeAtTheCameraOrUndoneAndSaysSo) {
    ASSERT_TRUE(WaitFor(
        [&] { return settings.StoredChannel(0).camera.OutputStateUnknown == std::array<bool, 4>{}; }));
    ChannelSettings edited = settings.StoredChannel(0);
    ASSERT_EQ(edited.camera.OutputMode, 0);
    edited.camera.OutputMode = optolink::Outputs::kTriggerMode;
    edited.camera.OutputInterval = 3;

    Simulated(0)->RefuseRequests(2);  // the write and its second try
    const Status refused = Save(0, edited);
    EXPECT_THAT(refused.Message().toStdString(),
                testing::StartsWith("Ch 01 - The outputs' mode \"Delay Switch\" was not saved, as "));
    EXPECT_TRUE(refused.Message().contains("they keep mode \"OnOff Switch\""));
    EXPECT_EQ(settings.StoredChannel(0).camera.OutputMode, 0);
    EXPECT_TRUE(folder.Read("GeneralCamera.xml").contains(R"(OutputMode="0")"));
    EXPECT_TRUE(WaitFor([&] {
        const auto written = Simulated(0)->Received<optolink::Outputs>();
        return !written.empty() && written.back().mode == 0;
    }));
    EXPECT_EQ(LogCount("System", "The outputs' mode \"Delay Switch\" was not saved"), 1);

    // Held by the camera, the save is not yet made.
    Simulated(0)->HoldRequests(true);
    std::optional<Status> saved;
    settings.SaveChannels({{0, [=](auto& all) { all = edited; }}},
                          [&](const Status& status) { saved = status; });
    EXPECT_FALSE(WaitFor([&] { return saved.has_value(); }, std::chrono::milliseconds(500)));
    Simulated(0)->HoldRequests(false);
    ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
    EXPECT_TRUE(*saved) << saved->Message().toStdString();
    EXPECT_EQ(Simulated(0)->Received<optolink::Outputs>().back().mode, optolink::Outputs::kTriggerMode);

    edited = settings.StoredChannel(0);
    edited.camera.OutputMode = 0;
    ASSERT_TRUE(Save(0, edited));
    edited = settings.StoredChannel(0);
    ASSERT_EQ(edited.camera.OutputState, (std::array<bool, 4>{}));
    edited.camera.OutputIsNC[1] = true;
    const size_t writes = Simulated(0)->Received<optolink::Outputs>().size();
    ASSERT_TRUE(Save(0, edited));
    ASSERT_EQ(Simulated(0)->Received<optolink::Outputs>().size(), writes + 1);
    const optolink::Outputs written = Simulated(0)->Received<optolink::Outputs>().back();
    EXPECT_EQ(written.normallyClosed, (std::array{false, true, false, false}));
    // Closed at rest: the contact's state, the output off.
    EXPECT_EQ(written.states, (std::array{false, true, false, false}));
    EXPECT_EQ(settings.StoredChannel(0).camera.OutputState, (std::array{false, true, false, false}));
}

TEST_F(LocalSettingsTest, ARefusedOrFailedSaveChangesNothing) {
    // Once the camera has told its outputs, which nothing here changes.
    ASSERT_TRUE(WaitFor(
        [&] { return settings.StoredChannel(0).camera.OutputStateUnknown == std::array<bool, 4>{}; }));
    const ChannelSettings stored = settings.StoredChannel(0);
    ChannelSettings edited = stored;
    edited.camera.Password = QString(300, 'x');
    EXPECT_EQ(Save(0, edited).Message(), "Ch 1 - The value is invalid: Password");
    EXPECT_FALSE(Save(kChannels, stored));

    edited = stored;
    edited.camera.Tag = "Gate";
    ASSERT_TRUE(QFile::remove(folder.Path("CertainSchedual.xml")));
    ASSERT_TRUE(QDir(folder.Path()).mkpath("CertainSchedual.xml/blocked"));
    EXPECT_FALSE(Save(0, edited));
    EXPECT_TRUE(settings.StoredChannel(0) == stored);
    EXPECT_FALSE(folder.Read("GeneralCamera.xml").contains("Gate"));
}

TEST_F(LocalSettingsTest, AFolderCannotBeListedTwiceNorNegativeDaysKept) {
    const auto save = [&](const StorageSettings& storage) {
        return Await([&](Done done) { settings.SaveStorage(storage, done); });
    };
    const FolderInfo first = FolderInfo::ForAllChannels(video.Path(), kChannels);
    EXPECT_FALSE(save({{first, FolderInfo::ForAllChannels(video.Path() + "/.", kChannels)}}));
    EXPECT_FALSE(save({{first}, true, -1}));
    EXPECT_TRUE(save({{}, true, 30}));
    EXPECT_THAT(site->Storage().GetDiskInformation(), IsEmpty());
    EXPECT_EQ(settings.System()->KeepVideoDays, 30);
}

}  // namespace
}  // namespace kelvo::test
