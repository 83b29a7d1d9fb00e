#include <QTest>

#include "tests/ui/live/LiveFixture.h"
#include "ui/live/controls/OutputPanel.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class ControlPanelTest : public LiveFixture {
protected:
    void SetOptions(int channel, const char* options) {
        recorder->Store().EditCamera(channel, [&](sys_camera_set& camera) { camera.IP += options; });
    }

    // The operations that the camera has got, once there are `count`.
    std::vector<PtzOperation> Ptz(int channel, size_t count) {
        const auto received = [&] { return recorder->Simulated(channel)->Received<optolink::PtzCommand>(); };
        EXPECT_TRUE(WaitFor([&] { return received().size() >= count; }));
        std::vector<PtzOperation> operations;
        for (const optolink::PtzCommand& command : received())
            operations.push_back(command.operation);
        return operations;
    }

    void Wheel(int channel) {
        QWheelEvent event(Pane(channel)->geometry().center(), {}, {}, {0, 120}, {}, {}, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&Grid(), &event);
    }
};

TEST_F(ControlPanelTest, NothingReachesTheCameraWithoutTheRight) {
    Show();
    Click(Pane(0));
    BoxAnswerer boxes;
    loginAs = "nobody";
    Click(*live, "BitBtnUp");
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(boxes.texts.isEmpty());

    loginAs = "guest";
    Click(*live, "BitBtnUp");
    Wheel(0);
    QTest::mouseClick(Pane(0), Qt::MiddleButton);
    Click(*live, "BitBtnBroadcast");
    EXPECT_EQ(boxes.texts, QStringList(4, "It was not allowed to Control."));

    Click(*live, "BitBtnLogout");
    loginAs = "admin";
    Click(*live, "BitBtnLeft");
    Wheel(1);
    Wheel(0);
    QTest::mouseClick(Pane(0), Qt::MiddleButton);
    EXPECT_THAT(Ptz(0, 3), ElementsAre(PtzOperation::Left, PtzOperation::ZoomIn, PtzOperation::CentreOn));
}

TEST_F(ControlPanelTest, APresetIsSentByItsOwnNumber) {
    Show();
    recorder->Live().Camera(0).PTZControl(PtzOperation::SetPreset, QString("40:Door"));
    Click(Pane(0));
    auto* presets = Find<QComboBox>(*live, "PTZPresetBox");
    ASSERT_TRUE(WaitFor([&] { return presets->findText("40:Door") > 0; }));
    emit presets->activated(0);
    emit presets->activated(presets->findText("40:Door"));
    EXPECT_THAT(Ptz(0, 2), ElementsAre(PtzOperation::SetPreset, PtzOperation::GoToPreset));
    EXPECT_EQ(recorder->Simulated(0)->Received<optolink::PtzCommand>().back().number, 40);
}

TEST_F(ControlPanelTest, AHeldMoveAlwaysEnds) {
    recorder->Store().EditCamera(0, [](sys_camera_set& camera) { camera.Continuous = true; });
    Show();
    Click(Pane(0));
    Click(*live, "BitBtnUp");  // only logs in
    Click(*live, "BitBtnDown");
    QTest::mousePress(Find(*live, "BitBtnLeft"), Qt::LeftButton);
    // A change of the channel's settings fits the panel anew, and ends nothing that a key holds: the key's
    // release does.
    TheSite().Settings().SaveChannels({{0, [](ChannelSettings& channel) { channel.camera.Tag = "Gate"; }}},
                                      [](const Status&) {});
    ASSERT_TRUE(WaitFor([&] { return Find<QLabel>(*live, "TextTag")->text() == "Gate"; }));
    EXPECT_THAT(Ptz(0, 3), ElementsAre(PtzOperation::StartDown, PtzOperation::Stop, PtzOperation::StartLeft));
    QTest::mouseRelease(Find(*live, "BitBtnLeft"), Qt::LeftButton);
    QTest::mousePress(Find(*live, "BitBtnLeft"), Qt::LeftButton);
    Grid().Select(1);
    EXPECT_THAT(Ptz(0, 6), ElementsAre(PtzOperation::StartDown, PtzOperation::Stop, PtzOperation::StartLeft,
                                       PtzOperation::Stop, PtzOperation::StartLeft, PtzOperation::Stop));
}

// A label follows a switch once the camera has taken it. A click whose read of the outputs fails writes
// nothing, where it would set every output from a guess, and says so in the panel's one box.
TEST_F(ControlPanelTest, OutputsToggleWhenTakenAndAFailedReadWritesNothing) {
    recorder->Store().EditCamera(0, [](sys_camera_set& camera) { camera.OutputIsNC[1] = true; });
    Show();
    Click(Pane(0));
    ASSERT_TRUE(WaitFor([&] { return Shows("OutputGroup"); }));
    const auto* label = Find<QLabel>(*live, "LabelOutput2");
    EXPECT_EQ(label->text(), "ON");

    const auto camera = recorder->Simulated(0);
    const auto received = [&] { return camera->Received<optolink::Outputs>(); };
    camera->HoldRequests(true);
    Click(*live, "BitBtnOutput2");
    QCoreApplication::processEvents();
    EXPECT_EQ(label->text(), "ON");
    camera->HoldRequests(false);
    EXPECT_TRUE(WaitFor([&] { return label->text() == "OFF"; }));
    // The label turns with the click's answer; the read behind it is not to meet the refusal below.
    (void)WaitFor([] { return false; }, std::chrono::milliseconds(500));
    ASSERT_EQ(received().size(), 1u);
    EXPECT_THAT(received().back().states, ElementsAre(false, true, false, false));

    const auto word = [&] {
        const auto* box = live->findChild<QMessageBox*>();
        return box && box->isVisible() ? box->text() : QString();
    };
    camera->RefuseRequests(1);
    Click(*live, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return !word().isEmpty(); }));
    EXPECT_EQ(word(),
              "The states of the outputs cannot be read from the camera, so output 1 has not been "
              "switched.");
    Click(*live, "BitBtnOutput3");
    ASSERT_TRUE(WaitFor([&] { return received().size() == 2; }));
    EXPECT_THAT(received().back().states, ElementsAre(false, true, true, false));
    EXPECT_TRUE(WaitFor([&] { return Find<QLabel>(*live, "LabelOutput3")->text() == "ON"; }));
    EXPECT_EQ(Find<QLabel>(*live, "LabelOutput1")->text(), "OFF");

    EXPECT_EQ(live->findChildren<QMessageBox*>().size(), 1);
}

// Words that come while the panel's box is open join it, each once: the user learns of every click.
TEST_F(ControlPanelTest, TheOutputBoxKeepsEveryWordUntilItIsClosed) {
    Show();
    Click(Pane(0));
    ASSERT_TRUE(WaitFor([&] { return Shows("OutputGroup"); }));
    const auto word = [&](int output) {
        return QString(
                   "The states of the outputs cannot be read from the camera, so output %1 has not been "
                   "switched.")
            .arg(output);
    };
    const auto shown = [&] {
        const auto* box = live->findChild<QMessageBox*>();
        return box && box->isVisible() ? box->text() : QString();
    };
    recorder->Simulated(0)->RefuseRequests(3);
    for (const int output : {1, 3, 1}) {
        const QString before = shown();
        Click(*live, QString("BitBtnOutput%1").arg(output));
        ASSERT_TRUE(WaitFor([&] { return shown() != before || shown().count(word(output)) == 1; }));
    }
    // Time for the last word to be said twice.
    (void)WaitFor([&] { return shown().count(word(1)) > 1; }, 300ms);
    EXPECT_EQ(shown(), word(1) + "\n\n" + word(3));
    EXPECT_EQ(live->findChildren<QMessageBox*>().size(), 1);

    live->findChild<QMessageBox*>()->close();
    recorder->Simulated(0)->RefuseRequests(1);
    Click(*live, "BitBtnOutput3");
    ASSERT_TRUE(WaitFor([&] { return !shown().isEmpty(); }));
    EXPECT_EQ(shown(), word(3));
}

// What another window or client switched after the panel read the outputs stays switched.
TEST_F(ControlPanelTest, AClickTurnsOverOnlyTheOutputClickedOfThoseTheCameraHasNow) {
    Show();
    Click(Pane(0));
    ASSERT_TRUE(WaitFor([&] { return Shows("OutputGroup"); }));
    const auto camera = recorder->Simulated(0);
    const auto received = [&] { return camera->Received<optolink::Outputs>(); };
    sys_camera_set elsewhere = *recorder->Store().Camera(0);
    elsewhere.OutputState = {false, false, true, false};
    recorder->Live().Camera(0).SetOutputState(elsewhere);
    ASSERT_TRUE(WaitFor([&] { return received().size() == 1; }));

    Click(*live, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return received().size() == 2; }));
    EXPECT_THAT(received().back().states, ElementsAre(true, false, true, false));
    EXPECT_TRUE(WaitFor([&] { return Find<QLabel>(*live, "LabelOutput3")->text() == "ON"; }));
}

// The panel keeps looking at the outputs after a first read that came only once the panel had been fitted,
// as on a slow line: a switch made elsewhere shows.
TEST_F(ControlPanelTest, ASlowFirstReadOfTheOutputsStillLetsThePanelLookAgain) {
    Show();
    const auto camera = recorder->Simulated(0);
    camera->HoldRequests(true);
    Click(Pane(0));
    (void)WaitFor([] { return false; }, std::chrono::milliseconds(300));
    camera->HoldRequests(false);
    ASSERT_TRUE(WaitFor([&] { return Shows("OutputGroup"); }));
    const auto* label = Find<QLabel>(*live, "LabelOutput3");
    ASSERT_EQ(label->text(), "OFF");
    sys_camera_set elsewhere = *recorder->Store().Camera(0);
    elsewhere.OutputState = {false, false, true, false};
    recorder->Live().Camera(0).SetOutputState(elsewhere);
    EXPECT_TRUE(WaitFor([&] { return label->text() == "ON"; }, std::chrono::seconds(6)));
}

// A camera on latching outputs whose line is up, but where a switch may go without an answer, as on a
// line that dropped one: the outputs that it switched read as not known until it answers again. It can
// also hold outputs that it has not been told of, as the recorder does once a camera has lost them.
struct LossyOutputs : CCameraImpl {
    bool IsConnected() override { return true; }
    int GetOutputCount() override { return sys_camera_set::kOutputCount; }
    bool GetOutputState(sys_camera_set& settings) override {
        const std::lock_guard lock(mutex);
        settings.OutputMode = 0;
        settings.OutputState = states;
        settings.OutputStateUnknown = untold;
        return true;
    }
    OutputSet UnknownOutputs() override {
        const std::lock_guard lock(mutex);
        return unanswered;
    }
    void SetOutputStateFrom(const sys_camera_set& from, const sys_camera_set& settings,
                            OutputDone done) override {
        {
            const std::lock_guard lock(mutex);
            sent.push_back(settings.OutputState);
            for (size_t output = 0; output < states.size(); ++output) {
                if (settings.OutputState[output] == from.OutputState[output])
                    continue;
                if (answers) {
                    states[output] = settings.OutputState[output];
                    untold[output] = false;
                } else {
                    unanswered[output] = true;
                }
            }
            // An answer tells every output.
            if (answers)
                unanswered.reset();
        }
        done({answers ? OutputOutcome::Switched : OutputOutcome::NotConfirmed, {}});
    }
    std::vector<std::array<bool, 4>> Sent() {
        const std::lock_guard lock(mutex);
        return sent;
    }

    std::mutex mutex;
    std::atomic<bool> answers = false;
    std::array<bool, 4> states{};
    std::array<bool, 4> untold{};
    OutputSet unanswered;
    std::vector<std::array<bool, 4>> sent;
};

// The recorder's site, with channel 0's camera in place of its own.
class SiteWithCamera : public Site, public LiveSource {
public:
    SiteWithCamera(Site& site, std::shared_ptr<CCameraImpl> camera)
        : site_(site),
          camera_([camera](const sys_camera_set&, int) { return camera; }, {.EnableCam = true}, 0) {}

    int ChannelCount() const override { return site_.ChannelCount(); }
    bool IsConnected() const override { return true; }
    const Features& GetFeatures() const override { return site_.GetFeatures(); }
    LiveSource& Live() override { return *this; }
    SettingsService& Settings() override { return site_.Settings(); }
    RecordingSource& Recordings() override { return site_.Recordings(); }
    CLogFileManager& Logs() override { return site_.Logs(); }
    User_Group CurrentUser() const override { return site_.CurrentUser(); }
    void Logout() override {}

    Subscription Subscribe(int channel, FrameSink sink) override {
        return site_.Live().Subscribe(channel, std::move(sink));
    }
    CCamera& Camera(int channel) override { return channel == 0 ? camera_ : site_.Live().Camera(channel); }
    ChannelState State(int channel) const override { return site_.Live().State(channel); }
    std::optional<StreamInfo> Stream(int channel) const override { return site_.Live().Stream(channel); }
    DvrPlayStatus PlayStatus(int channel) const override { return site_.Live().PlayStatus(channel); }
    double BytesPerSecond(int channel) const override { return site_.Live().BytesPerSecond(channel); }
    void ClearAlarmMark(int channel) override { site_.Live().ClearAlarmMark(channel); }
    bool IsManualRecording() const override { return site_.Live().IsManualRecording(); }
    void SetManualRecording(bool on) override { site_.Live().SetManualRecording(on); }
    bool IsDisplayOverloaded() const override { return site_.Live().IsDisplayOverloaded(); }

private:
    Site& site_;
    CCamera camera_;
};

// Channel 0's output panel over `camera`, and what it says.
struct ShownOutputs {
    ShownOutputs(Site& recorder, std::shared_ptr<CCameraImpl> camera) : site(recorder, std::move(camera)) {
        panel.SetChannel(0);
    }
    QString Label(int output) const {
        return Find<QLabel>(panel, QString("LabelOutput%1").arg(output))->text();
    }
    // The text of the box that stands, if any.
    QString Word() const {
        const auto* box = panel.findChild<QMessageBox*>();
        return box && box->isVisible() ? box->text() : QString();
    }

    SiteWithCamera site;
    OutputPanel panel{site, nullptr};
};

// A "?" left by a click that got no answer is no reason to refuse the next: a click on it goes as one
// that undoes what that click asked for, and the far end, which knows, judges it; no box says that its
// state is not known, nor that somebody changed it. So clicks on a line slower than they are each turn
// the output over. A "?" for an output that the camera has not told is clicked as its button shows.
TEST_F(ControlPanelTest, AClickOnTheQuestionMarkOfAnUnansweredClickUndoesWhatThatClickAskedFor) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    const auto camera = std::make_shared<LossyOutputs>();
    camera->untold[1] = true;
    ShownOutputs shown(TheSite(), camera);
    ASSERT_TRUE(WaitFor([&] { return shown.panel.isVisible(); }));
    ASSERT_EQ(shown.Label(1), "OFF");
    ASSERT_EQ(shown.Label(2), "?");

    Click(shown.panel, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return shown.Label(1) == "?"; }));
    ASSERT_TRUE(
        WaitFor([&] { return shown.Word().startsWith("The switch of output 1 has not been confirmed"); }));
    Screenshot(*shown.panel.findChild<QMessageBox*>(), "output-unknown-click");
    shown.panel.findChild<QMessageBox*>()->close();
    EXPECT_TRUE(
        shown.panel.findChild<TLabel*>("LabelOutput1")->toolTip().endsWith("A click switches it off."));
    Click(shown.panel, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return camera->Sent().size() == 2 && !shown.Word().isEmpty(); }));
    shown.panel.findChild<QMessageBox*>()->close();
    EXPECT_EQ(shown.Label(1), "?");
    EXPECT_TRUE(
        shown.panel.findChild<TLabel*>("LabelOutput1")->toolTip().endsWith("A click switches it on."));
    camera->answers = true;
    Click(shown.panel, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return shown.Label(1) == "ON"; }));
    EXPECT_EQ(shown.Word(), QString());

    Click(shown.panel, "BitBtnOutput2");
    ASSERT_TRUE(WaitFor([&] { return shown.Label(2) == "ON"; }));
    EXPECT_THAT(camera->Sent(),
                ElementsAre(ElementsAre(true, false, false, false), ElementsAre(false, false, false, false),
                            ElementsAre(true, false, false, false), ElementsAre(true, true, false, false)));
    EXPECT_EQ(shown.Word(), QString());
}

// A far end that takes whole blocks, as a recorder that names no clicks, and whose read behind a block can
// be held, as on a slow line: a click waits for the read on its way, as the client's own does.
struct BlockOutputs : CCameraImpl {
    bool IsConnected() override { return true; }
    int GetOutputCount() override { return sys_camera_set::kOutputCount; }
    bool GetOutputState(sys_camera_set& settings) override {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return !holdsReads; });
        settings.OutputMode = 0;
        settings.OutputState = states;
        settings.OutputStateUnknown = {};
        return true;
    }
    void SetOutputStateFrom(const sys_camera_set&, const sys_camera_set& settings, OutputDone done) override {
        OutputOutcome::Kind outcome = OutputOutcome::Switched;
        {
            const std::lock_guard lock(mutex);
            if (std::exchange(holdsNextBack, false))
                outcome = OutputOutcome::HeldBack;
            else
                sent.push_back(settings.OutputState), states = settings.OutputState;
            holdsReads = std::exchange(holdsNextReads, false);
        }
        done({outcome, {}});
    }
    void ReleaseReads() {
        {
            const std::lock_guard lock(mutex);
            holdsReads = false;
        }
        released.notify_all();
    }
    std::vector<std::array<bool, 4>> Sent() {
        const std::lock_guard lock(mutex);
        return sent;
    }

    std::mutex mutex;
    std::condition_variable released;
    bool holdsReads = false;
    bool holdsNextReads = false;  // from the next block on
    bool holdsNextBack = false;   // the next block is not sent
    std::array<bool, 4> states{};
    std::vector<std::array<bool, 4>> sent;
};

// Over a recorder that takes blocks, the labels turn with the read behind a click. Clicks made before that
// read has come find their output as the panel's own click left it: no change made elsewhere. As behind a
// click that awaits its answer, each undoes what the one before asked for, as the hint says, so each turns
// the relay over. A change that somebody else made is told.
TEST_F(ControlPanelTest, AClickBeforeTheReadBehindTheOneBeforeFindsNoChangeMadeElsewhere) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    const auto camera = std::make_shared<BlockOutputs>();
    ShownOutputs shown(TheSite(), camera);
    ASSERT_TRUE(WaitFor([&] { return shown.panel.isVisible(); }));
    ASSERT_EQ(shown.Label(1), "OFF");
    camera->holdsNextReads = true;
    Click(shown.panel, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return camera->Sent().size() == 1; }));
    EXPECT_EQ(shown.Label(1), "OFF");
    auto* label = Find<QWidget>(shown.panel, "LabelOutput1");
    EXPECT_TRUE(WaitFor([&] { return label->toolTip().endsWith("A click switches it off."); }))
        << label->toolTip().toStdString();
    Click(shown.panel, "BitBtnOutput1");
    Click(shown.panel, "BitBtnOutput1");
    camera->ReleaseReads();
    ASSERT_TRUE(WaitFor([&] { return camera->Sent().size() == 3 || !shown.Word().isEmpty(); }));
    EXPECT_EQ(shown.Word(), QString());
    EXPECT_THAT(camera->Sent(),
                ElementsAre(ElementsAre(true, false, false, false), ElementsAre(false, false, false, false),
                            ElementsAre(true, false, false, false)));
    EXPECT_TRUE(WaitFor([&] { return shown.Label(1) == "ON" && label->toolTip().isEmpty(); }));

    {
        const std::lock_guard lock(camera->mutex);
        camera->states[0] = false;
    }
    Click(shown.panel, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return !shown.Word().isEmpty(); }));
    EXPECT_TRUE(shown.Word().contains("the outputs had been changed elsewhere"))
        << shown.Word().toStdString();
    EXPECT_EQ(camera->Sent().size(), 3u);
    EXPECT_EQ(shown.Label(1), "OFF");
}

// A click that was not made leaves no mark of its own: where somebody else then switches the output to
// what it asked for, before the labels show it, the next click finds the change made elsewhere and sends
// nothing, rather than turn the output back against its label.
TEST_F(ControlPanelTest, AClickNotMadeLeavesAChangeMadeElsewhereToBeTold) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    const auto camera = std::make_shared<BlockOutputs>();
    ShownOutputs shown(TheSite(), camera);
    ASSERT_TRUE(WaitFor([&] { return shown.panel.isVisible(); }));
    ASSERT_EQ(shown.Label(1), "OFF");
    {
        const std::lock_guard lock(camera->mutex);
        camera->holdsNextBack = true;
        camera->holdsNextReads = true;
    }
    Click(shown.panel, "BitBtnOutput1");
    ASSERT_TRUE(WaitFor([&] { return shown.Word().contains("has not been switched"); }))
        << shown.Word().toStdString();
    {
        const std::lock_guard lock(camera->mutex);
        camera->states[0] = true;  // by another client
    }
    Click(shown.panel, "BitBtnOutput1");
    camera->ReleaseReads();
    ASSERT_TRUE(WaitFor([&] {
        return shown.Word().contains("changed elsewhere") || !camera->Sent().empty();
    })) << shown.Word().toStdString();
    EXPECT_EQ(camera->Sent().size(), 0u);
    EXPECT_TRUE(WaitFor([&] { return shown.Label(1) == "ON"; }));
}

// A camera whose far end carries out clicks that name what they do, and tells the outputs after each.
// Its reads can be held, as on a line whose answers are slow, and it may not know its outputs at first.
struct NamedClicks : CCameraImpl {
    bool IsConnected() override { return true; }
    int GetOutputCount() override { return outputs; }
    // Where the far end's count is set, the one known is that told at the last ask.
    void AskCountsAgain() override {
        if (farOutputs >= 0)
            outputs = int(farOutputs);
    }
    bool GetOutputState(sys_camera_set& settings) override {
        std::unique_lock lock(mutex);
        ++waiting;
        released.wait(lock, [&] { return !holdsReads || passes > 0; });
        --waiting;
        if (holdsReads)
            --passes;
        if (failsReads > 0) {
            --failsReads;
            return false;
        }
        settings.OutputMode = 0;
        settings.OutputState = states;
        settings.OutputStateUnknown = {};
        ++reads;
        return true;
    }
    bool NamesClicks() override { return true; }
    void ClickOutput(size_t output, bool pulses, bool wasOn, OutputDone done) override {
        OutputOutcome outcome{ends, {}, {}};
        {
            const std::lock_guard lock(mutex);
            clicks.push_back({int(output), pulses, wasOn});
            if (ends == OutputOutcome::Switched)
                states[output] = !wasOn;
            if (ends != OutputOutcome::NotConfirmed) {
                outcome.outputs = sys_camera_set();
                outcome.outputs->OutputState = states;
            } else {
                unanswered[output] = true;
            }
        }
        const auto answer = [done, outcome] { done(outcome); };
        if (holdsAnswers)
            heldAnswers.push_back(answer);
        else
            QMetaObject::invokeMethod(qApp, answer, Qt::QueuedConnection);
    }
    // The answers of the clicks held so far come.
    void AnswerClicks() {
        for (const auto& answer : std::exchange(heldAnswers, {}))
            answer();
    }
    OutputSet UnknownOutputs() override {
        const std::lock_guard lock(mutex);
        return unanswered;
    }
    // A word of the outputs that came to nobody's read, or after its wait.
    bool GetToldOutputState(sys_camera_set& settings, OutputSet& unknown) override {
        const std::lock_guard lock(mutex);
        if (!told)
            return false;
        settings.OutputMode = 0;
        settings.OutputState = *told;
        settings.OutputStateUnknown = {};
        unknown = unanswered;
        return true;
    }
    uint32_t OutputsRound() override { return round; }
    void Tell(const std::array<bool, 4>& held) {
        const std::lock_guard lock(mutex);
        told = held;
        unanswered.reset();
        ++round;
    }
    void HoldReads(bool hold) {
        {
            const std::lock_guard lock(mutex);
            holdsReads = hold;
        }
        released.notify_all();
    }

    // Lets the oldest held read go, and holds the others.
    void PassOneRead() {
        {
            const std::lock_guard lock(mutex);
            ++passes;
        }
        released.notify_all();
    }

    std::mutex mutex;
    std::condition_variable released;
    bool holdsReads = false;
    int passes = 0;
    int waiting = 0;
    int failsReads = 0;
    int reads = 0;
    std::atomic<int> outputs = sys_camera_set::kOutputCount;
    std::atomic<int> farOutputs = -1;
    std::atomic<OutputOutcome::Kind> ends = OutputOutcome::Switched;
    // On the GUI thread, as the clicks are made there.
    bool holdsAnswers = false;
    std::vector<std::function<void()>> heldAnswers;
    std::array<bool, 4> states{};
    OutputSet unanswered;
    std::vector<std::tuple<int, bool, bool>> clicks;
    std::optional<std::array<bool, 4>> told;
    std::atomic<uint32_t> round = 0;
};

// A click names what its label showed and goes at once, while a read is held; the label turns with its
// answer. One that the far end did not carry out says so and leaves the label as it was; only one that
// got no answer may have been made, and reads "?", also once a read asked before it has come.
TEST_F(ControlPanelTest, AClickGoesAtOnceAndEachBoxSaysWhatIsKnown) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    const auto camera = std::make_shared<NamedClicks>();
    ShownOutputs shown(TheSite(), camera);
    ASSERT_TRUE(WaitFor([&] { return shown.panel.isVisible(); }));
    ASSERT_EQ(shown.Label(1), "OFF");
    camera->HoldReads(true);
    Click(shown.panel, "BitBtnOutput1");
    EXPECT_TRUE(WaitFor([&] { return shown.Label(1) == "ON"; }, std::chrono::seconds(1)));
    Click(shown.panel, "BitBtnOutput1");
    EXPECT_TRUE(WaitFor([&] { return shown.Label(1) == "OFF"; }, std::chrono::seconds(1)));
    EXPECT_EQ(camera->clicks,
              (std::vector<std::tuple<int, bool, bool>>{{0, false, false}, {0, false, true}}));
    EXPECT_EQ(shown.Word(), QString());

    camera->ends = OutputOutcome::NotMade;
    Click(shown.panel, "BitBtnOutput2");
    ASSERT_TRUE(WaitFor([&] { return !shown.Word().isEmpty(); }));
    EXPECT_TRUE(
        shown.Word().startsWith("Output 2 has not been switched: the recorder did not carry out the click"));
    EXPECT_EQ(shown.Label(2), "OFF");
    Screenshot(*shown.panel.findChild<QMessageBox*>(), "output-click-not-made");
    shown.panel.findChild<QMessageBox*>()->close();

    // A click that gets no answer while a read asked before it is held.
    ASSERT_TRUE(WaitFor([&] {
        const std::lock_guard lock(camera->mutex);
        return camera->waiting > 0;
    }));
    camera->ends = OutputOutcome::NotConfirmed;
    Click(shown.panel, "BitBtnOutput3");
    ASSERT_TRUE(WaitFor([&] { return !shown.Word().isEmpty(); }));
    EXPECT_TRUE(
        shown.Word().startsWith("The switch of output 3 has not been confirmed, so it may have been made"));
    EXPECT_TRUE(WaitFor([&] { return shown.Label(3) == "?"; }));
    // The read held since before that click ends after it, and leaves its "?" as it is.
    const int reads = [&] {
        const std::lock_guard lock(camera->mutex);
        return camera->reads;
    }();
    camera->PassOneRead();
    ASSERT_TRUE(WaitFor([&] {
        const std::lock_guard lock(camera->mutex);
        return camera->reads > reads;
    }));
    (void)WaitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(shown.Label(3), "?");

    // A click on that "?" goes all the same, as one on "ON", which brings the output to rest. A word of the
    // outputs that came to no read of the panel's, as a late answer does, clears it while the reads are
    // held.
    shown.panel.findChild<QMessageBox*>()->close();
    Click(shown.panel, "BitBtnOutput3");
    ASSERT_TRUE(WaitFor([&] {
        const std::lock_guard lock(camera->mutex);
        return camera->clicks.size() == 5;
    }));
    EXPECT_EQ(camera->clicks.back(), std::tuple(2, false, true));
    ASSERT_TRUE(WaitFor([&] { return !shown.Word().isEmpty(); }));
    EXPECT_FALSE(shown.Word().contains("not known yet"));
    camera->Tell({false, false, true, false});
    EXPECT_TRUE(WaitFor([&] { return shown.Label(3) == "ON"; }, std::chrono::seconds(1)));
    EXPECT_EQ(shown.Label(1), "OFF");
    camera->HoldReads(false);
}

// On a line slower than the clicks, a click made while the one before it on the same output waits for its
// answer, its label still showing the output as it was, goes as the one that undoes what that click asked
// for: so each click turns the relay over, where the far end judges every click against what it holds.
TEST_F(ControlPanelTest, AClickBehindOneWhoseAnswerHasYetToComeUndoesWhatThatOneAskedFor) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    const auto camera = std::make_shared<NamedClicks>();
    ShownOutputs shown(TheSite(), camera);
    ASSERT_TRUE(WaitFor([&] { return shown.panel.isVisible(); }));
    ASSERT_EQ(shown.Label(1), "OFF");
    camera->holdsAnswers = true;
    auto* label = Find<QWidget>(shown.panel, "LabelOutput1");
    for (const char* next : {"off", "on", "off"}) {
        Click(shown.panel, "BitBtnOutput1");
        // Its label still reads "OFF", and says what the next click does.
        EXPECT_TRUE(label->toolTip().endsWith(QString("A click switches it %1.").arg(next)))
            << label->toolTip().toStdString();
    }
    EXPECT_EQ(shown.Label(1), "OFF");
    camera->holdsAnswers = false;
    camera->AnswerClicks();
    EXPECT_TRUE(WaitFor([&] { return shown.Label(1) == "ON"; }));
    EXPECT_TRUE(WaitFor([&] { return label->toolTip().isEmpty(); }));
    Click(shown.panel, "BitBtnOutput1");
    EXPECT_TRUE(WaitFor([&] { return shown.Label(1) == "OFF"; }));
    const std::lock_guard lock(camera->mutex);
    EXPECT_EQ(camera->clicks, (std::vector<std::tuple<int, bool, bool>>{
                                  {0, false, false}, {0, false, true}, {0, false, false}, {0, false, true}}));
    EXPECT_EQ(camera->states[0], false);
}

// Keys whose channel's outputs are not known as it is chosen, as after a connection made anew, come as
// soon as they are, without another choice of the channel. A recorder may tell a camera's outputs only
// after its picture, and tell nobody when it does: a panel that shows none asks again while it is fitted.
TEST_F(ControlPanelTest, TheOutputKeysComeOnceTheOutputsAreKnown) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    for (const bool isFarEndLate : {false, true}) {
        SCOPED_TRACE(isFarEndLate ? "known late at the far end" : "known late here");
        const auto camera = std::make_shared<NamedClicks>();
        camera->outputs = 0;
        if (isFarEndLate)
            camera->farOutputs = 0;
        SiteWithCamera site(TheSite(), camera);
        OutputPanel panel(site, nullptr);
        panel.SetChannel(0);
        (void)WaitFor([] { return false; }, std::chrono::milliseconds(300));
        ASSERT_FALSE(panel.isVisible());
        if (isFarEndLate)
            camera->farOutputs = 3;
        else
            camera->outputs = 3;
        EXPECT_TRUE(WaitFor([&] { return panel.isVisible(); }, std::chrono::seconds(5)));
        EXPECT_TRUE(Find<QWidget>(panel, "BitBtnOutput3")->isVisible());
        EXPECT_FALSE(Find<QWidget>(panel, "BitBtnOutput4")->isVisible());
    }
}

// Where the far end has told the outputs before their count has come, as the answers of one connection's
// first requests come together on a slow line, the keys show what it told as soon as the count has come:
// not a read later, which on such a line is a whole round trip.
TEST_F(ControlPanelTest, TheOutputKeysShowWhatWasToldAsSoonAsTheCountComes) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    const auto camera = std::make_shared<NamedClicks>();
    camera->outputs = 0;
    camera->HoldReads(true);
    SiteWithCamera site(TheSite(), camera);
    OutputPanel panel(site, nullptr);
    panel.SetChannel(0);
    camera->Tell({true, false, false, false});
    (void)WaitFor([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_FALSE(panel.isVisible());
    camera->outputs = 2;
    EXPECT_TRUE(WaitFor([&] { return panel.isVisible(); }, std::chrono::seconds(1)));
    EXPECT_EQ(Find<QLabel>(panel, "LabelOutput1")->text(), "ON");
    camera->HoldReads(false);
}

// A read that fails as the channel is chosen, as one lost to a connection made anew after a frozen line,
// hides the keys only until the next read at the period: the reads go on whatever became of one.
TEST_F(ControlPanelTest, TheOutputKeysComeBackWithTheReadAfterOneThatFailed) {
    recorder->Start();
    ASSERT_TRUE(TheSite().Accounts().Login("admin", TestRecorder::kAdminPassword));
    const auto camera = std::make_shared<NamedClicks>();
    camera->failsReads = 1;
    SiteWithCamera site(TheSite(), camera);
    OutputPanel panel(site, nullptr);
    panel.SetChannel(0);
    ASSERT_TRUE(WaitFor([&] {
        const std::lock_guard lock(camera->mutex);
        return camera->failsReads == 0;
    }));
    (void)WaitFor([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_FALSE(panel.isVisible());
    EXPECT_TRUE(WaitFor([&] { return panel.isVisible(); }, std::chrono::seconds(5)));
    EXPECT_EQ(Find<QLabel>(panel, "LabelOutput1")->text(), "OFF");
}

TEST_F(ControlPanelTest, EachDeviceGetsItsOwnControls) {
    SetOptions(0, "&dvr=4");
    SetOptions(1, "&dvr=8");
    SetOptions(2, "&disks=1");
    SetOptions(3, "&ptz=none");
    Show();
    const QStringList controls = {"PTZCtrlGroup", "ChatGroup",   "BtnDVR_CH4",     "BtnDVR_CH8",
                                  "BtnDVR_Quad",  "BtnDVR_Auto", "BtnRemoteSearch"};
    const QStringList expected[] = {
        {"BtnDVR_CH4", "BtnDVR_Quad"}, {"BtnDVR_CH4", "BtnDVR_CH8", "BtnDVR_Auto"},
        {"BtnRemoteSearch"},           {"ChatGroup"},
        {"PTZCtrlGroup", "ChatGroup"}, {}};
    for (int channel = 0; channel < std::ssize(expected); ++channel) {
        Grid().Select(channel);
        QStringList shown = controls;
        shown.removeIf([&](const QString& name) { return !Shows(qPrintable(name)); });
        EXPECT_EQ(shown, expected[channel]) << channel;
        Screenshot(*live, QString("live-controls-%1").arg(channel));
    }

    Grid().Select(2);
    Click(*live, "BtnDVR_FRW");
    EXPECT_TRUE(WaitFor([&] { return Find<QLabel>(*live, "LabelRemotePBState")->text() == "PLAYBACK REW"; }));
    Click(*live, "BtnDVR_FFW");
    EXPECT_TRUE(
        WaitFor([&] { return Find<QLabel>(*live, "LabelRemotePBState")->text() == "PLAYBACK  x 2"; }));
}

TEST_F(ControlPanelTest, AChatEndsWithTheSelectionAndABroadcastDoesNot) {
    Show();
    Click(Pane(0));
    Click(*live, "BitBtnChat");
    EXPECT_EQ(Find<QLabel>(*live, "ChatOff")->text(), "ON");
    Click(Pane(1));
    EXPECT_FALSE(desk->Talk().IsChatting());

    Click(*live, "BitBtnBroadcast");
    Click(Pane(2));
    EXPECT_EQ(Find<QLabel>(*live, "LabelBroadcast")->text(), "ON");
    EXPECT_FALSE(Find(*live, "BitBtnChat")->isEnabled());
    Click(*live, "BitBtnBroadcast");

    sound.hasMicrophone = false;
    BoxAnswerer boxes;
    Click(*live, "BitBtnBroadcast");
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_FALSE(desk->Talk().IsBroadcasting());
}

}  // namespace
}  // namespace kelvo::test
