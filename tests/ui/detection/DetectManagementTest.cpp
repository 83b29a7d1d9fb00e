#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTreeWidget>

#include "core/optolink/EventFrames.h"
#include "core/video/filter/LiveFeed.h"
#include "tests/support/FakeSoundDevices.h"
#include "tests/ui/detection/DetectionFixture.h"
#include "ui/detection/TDetectManagement.h"
#include "ui/viewer/CViewer.h"

namespace kelvo::test {
namespace {

// Finds every detection that it is given in every picture, counting -5 in and 7 out.
class EverFinding : public PictureAnalyzer {
public:
    std::optional<std::chrono::milliseconds> Interval() const override { return std::nullopt; }
    void Configure(const DetectionMap& settings, QSize) override { settings_ = settings; }
    AnalysisResult Analyse(const Picture&, FileTime time) override {
        AnalysisResult result;
        for (const auto& [kind, detection] : settings_) {
            result.states.push_back(
                {.Detected = true, .Type = kind, .Time = time, .CountIn = -5, .CountOut = 7});
            result.events.push_back(optolink::DetectionFrame(time, kind, true, {}));
        }
        return result;
    }

private:
    DetectionMap settings_;
};

class DetectManagement : public DetectionFixture {
protected:
    DetectManagement() {
        Store().EditCamera(0, [](sys_camera_set& camera) {
            camera.Detections[DetectType::VideoLoss] = {.Type = DetectType::VideoLoss};
        });
        Store().EditCamera(1, [](sys_camera_set& camera) {
            camera.Detections[DetectType::Counting] = {.Type = DetectType::Counting, .Channel = 1};
            camera.AlarmActions[0] = {{ActionType::SendMail, ""}};
        });
        page.show();
        Load();
    }

    void Load() {
        page.Load([](const Status&) {});
        EXPECT_TRUE(WaitFor([&] { return Items("Tampering (Device)").size() == 2; }));
    }

    Status Save() {
        std::optional<Status> result;
        page.Save([&](const Status& saved) { result = saved; });
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        return result.value();
    }

    QList<QTreeWidgetItem*> Items(const QString& caption) {
        return Find<QTreeWidget>(page, "DeviceTree")->findItems(caption, Qt::MatchRecursive);
    }
    void Select(const QString& caption) {
        Find<QTreeWidget>(page, "DeviceTree")->setCurrentItem(Items(caption).value(0));
    }

    void Add(const QString& button, const QString& choice) {
        Answer(page, button, [&](QWidget& picker) {
            auto* grid = Find<QTableWidget>(picker, "Choices");
            grid->setCurrentItem(grid->findItems(choice, Qt::MatchExactly).value(0));
        });
    }

    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(preview, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, preview->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(preview, &move);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, to);
    }

    ProcThread pool;
    FakeSoundDevices sound;
    LiveFeed feed{pool, nullptr};
    LiveSource::Subscription frames =
        Live().Subscribe(0, [this](const FramePtr& frame) { feed.Push(frame); });
    TDetectManagement page{*site, {.liveFilter = [this](int) { return feed.Filter(); }, .sound = sound}};
    CViewer* preview = Find<CViewer>(page, "PanelViewer");
};

TEST_F(DetectManagement, ListsAddsAndDeletesNodes) {
    for (const auto& [child, root] :
         {std::pair{"Video Loss", "Ch1:Gate"}, {"Counting (Device)", "Ch1:Gate"}, {"Ch 2 - DI0", "Alarm"}})
        EXPECT_EQ(Items(child).at(0)->parent()->text(0), root);
    Select("Counting (Device)");
    for (const char* button : {"BtnAddDetect", "BtnDelDetect", "BtnAddAction", "BtnSim"})
        EXPECT_FALSE(Find(page, button)->isEnabled()) << button;

    Select("Ch 2 - DI0");
    Find<QTableWidget>(page, "ActionList")->setCurrentCell(0, 1);
    Add("BtnAddAction", "Play Sound");
    Click(page, "BtnDelAction");
    Click(page, "BtnDelAction");
    EXPECT_TRUE(Find(page, "PanelSet_Blank")->isVisible());
    Click(page, "BtnDelDetect");
    EXPECT_TRUE(page.IsModified());
    page.Revert();
    Load();
    EXPECT_FALSE(page.IsModified());

    Select("Video Loss");
    Click(page, "BtnDelDetect");
    Select("Ch2:Yard");
    Answer(page, "BtnAddDetect", [](QWidget&) {});
    ASSERT_TRUE(Save());
    EXPECT_TRUE(Store().Camera(0)->Detections.empty());
    EXPECT_EQ(Store().Camera(1)->Detections.at(DetectType::VideoLoss).Channel, 1);
}

// Another operator saves while the window stands open: a save of the window takes only what was changed in
// it, and afterwards the window shows the other's change too.
TEST_F(DetectManagement, ASaveUndoesNoChangeThatWasStoredMeanwhile) {
    const auto theySave = [&](int channel, std::vector<DetectType> kinds) {
        ChannelDetections theirs{{}, Store().Camera(channel)->AlarmActions};
        for (const DetectType kind : kinds)
            theirs.detections[kind] = {.Type = kind, .Channel = channel};
        std::optional<Status> saved;
        site->Settings().ApplyRemoteDetections({{channel, theirs}}, [&](const Status& end) { saved = end; });
        EXPECT_TRUE(WaitFor([&] { return saved.has_value(); }));
    };
    theySave(1, {DetectType::Counting, DetectType::VideoLoss});
    Select("Ch 2 - DI0");
    Click(page, "BtnDelDetect");
    ASSERT_TRUE(Save());
    EXPECT_EQ(Store().Camera(1)->Detections.size(), 2U);
    EXPECT_TRUE(Store().Camera(1)->AlarmActions.empty());
    ASSERT_TRUE(WaitFor([&] { return Items("Video Loss").size() == 2; }));
    EXPECT_FALSE(page.IsModified());

    int saves = 0;
    QObject::connect(&site->Settings(), &LocalSettings::DetectionsSaved, &page, [&] { ++saves; });
    theySave(0, {});
    ASSERT_TRUE(Save());
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(Store().Camera(0)->Detections.empty());
    EXPECT_TRUE(WaitFor([&] { return Items("Video Loss").size() == 1; }));
}

TEST_F(DetectManagement, APickerClosesWithTheWindow) {
    Select("Ch2:Yard");
    Answer(page, "BtnAddDetect", [&](QWidget& picker) {
        page.Revert();
        EXPECT_FALSE(picker.isVisible());
    });
    EXPECT_FALSE(page.IsModified());
}

TEST_F(DetectManagement, SavedActionsHappenWhenTheInputFires) {
    Select("Alarm");
    Add("BtnAddDetect", "Ch 1 - DI1");
    Add("BtnAddAction", "Play Sound");
    Find<QLineEdit>(page, "EditSoundTimer")->setText("7");
    Screenshot(page, "DetectSound");
    Add("BtnAddAction", "Pop Up");
    Find<QComboBox>(page, "ComboPopupCh")->setCurrentIndex(1);
    Screenshot(page, "DetectPopUp");
    Add("BtnAddAction", "Go To Preset");
    QTest::keyClick(Find(page, "ComboPresetCh"), Qt::Key_Down);
    auto* presets = Find<QComboBox>(page, "ComboPresetStart");
    ASSERT_TRUE(WaitFor([&] { return presets->count() == 5; }));
    for (const int preset : {1, 3}) {
        presets->setCurrentIndex(preset);
        Click(page, "BtnAddPreset");
    }
    Screenshot(page, "DetectPreset");
    Find<QTableWidget>(page, "PresetList")->setCurrentCell(0, 0);
    Click(page, "BtnDelPreset");
    ASSERT_TRUE(Save());
    for (const QByteArray text : {"Life=7&Method=0&File=", "Ch=2&Life=0", "Ch=1&Start=3:"})
        EXPECT_TRUE(folder.Read("DetectConfig.ini").contains(text)) << text.constData();

    event_message alert;
    QObject::connect(&Live(), &LiveSource::AlertDue, &page,
                     [&](const ChannelEvent&, const event_message& due) { alert = due; });
    Simulated(0)->SetInput(1, true);
    ASSERT_TRUE(
        WaitFor([&] { return alert.Sound && !Simulated(0)->Received<optolink::PtzCommand>().empty(); }));
    EXPECT_EQ(alert.SoundTimer, 7);
    EXPECT_EQ(alert.PopupChannel, 1);
    EXPECT_EQ(Simulated(0)->Received<optolink::PtzCommand>().front().number, 3);
}

TEST_F(DetectManagement, SendsAChangedCameraDetectionUntilItIsTaken) {
    Select("Missing Object (Device)");
    ASSERT_TRUE(WaitFor([&] { return !preview->PictureRect().isEmpty(); }));
    EXPECT_FALSE(page.IsModified());
    Drag({100, 100}, {60, 130});
    Drag({200, 40}, {280, 120});
    EXPECT_EQ(preview->State().overlay.zones->size(), 2U);
    Screenshot(page, "DetectAreas");
    QTest::mouseClick(preview, Qt::RightButton, {}, {200, 60});
    Find<QSlider>(page, "TrackSen")->setValue(8);

    Simulated(0)->RefuseRequests(100);
    EXPECT_FALSE(Save());
    EXPECT_TRUE(page.IsModified());
    Simulated(0)->RefuseRequests(0);
    EXPECT_TRUE(Save());
    EXPECT_TRUE(Save());
    EXPECT_FALSE(page.IsModified());
    const optolink::Detection sent{
        .kind = DetectType::MissingObj, .level = 8, .areas = {AreaRect{60, 100, 104, 132}}};
    EXPECT_EQ(Simulated(0)->Received<optolink::Detection>(), std::vector{sent});
    EXPECT_EQ(Store().Camera(0)->Detections.size(), 1U);
}

TEST_F(DetectManagement, ASimulationLocksTheEdits) {
    Select("Counting");
    Click(page, "RadioSize");
    Drag({8, 8}, {40, 60});
    EXPECT_EQ(preview->State().overlay.marker, (AreaRect{8, 8, 44, 64}));
    Click(page, "BtnClearSize");
    Click(page, "BtnSim");
    Drag({8, 8}, {40, 60});
    EXPECT_FALSE(page.IsModified());
    for (const char* control : {"DeviceTree", "BtnDelDetect", "BtnAddAction", "TrackSen", "RadioArea"})
        EXPECT_FALSE(Find(page, control)->isEnabled()) << control;

    EXPECT_TRUE(Find(page, "LabelSimResult")->isVisible());
    Screenshot(page, "DetectSimulation");
    Click(page, "BtnSim");
    EXPECT_FALSE(Find(page, "LabelSimResult")->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(page, "RadioArea")->isChecked()) << "the kind's first mode";
    Click(page, "BtnSim");
    page.Revert();
    Load();
    EXPECT_TRUE(Find(page, "DeviceTree")->isEnabled());
}

TEST_F(DetectManagement, ASimulationTriesTheShownDetectionOnTheLivePicture) {
    VornFilterObj& live = *feed.Filter();
    live.SetAnalyzer(std::make_unique<EverFinding>());
    std::atomic<int> forwarded = 0;
    live.SetFrameCallback([&](FramePtr) { ++forwarded; });
    const auto* result = Find<QLabel>(page, "LabelSimResult");
    const auto tried = [&] {
        const DetectionMap detections = live.DetectSettings();
        return detections.size() == 1 ? detections.begin()->first : DetectType::None;
    };

    Select("Video Loss");
    Click(page, "BtnSim");
    EXPECT_EQ(tried(), DetectType::VideoLoss);
    EXPECT_TRUE(WaitFor([&] { return result->isVisible() && result->text() == "EVENT"; }));
    EXPECT_TRUE(WaitFor([&] { return result->isHidden(); })) << "it blinks";
    Click(page, "BtnSim");
    EXPECT_TRUE(live.DetectSettings().empty());

    Select("Counting");
    Click(page, "BtnSim");
    EXPECT_TRUE(WaitFor([&] { return result->text() == "I:0 / O:7"; }));
    EXPECT_TRUE(result->isVisible());
    Click(page, "BtnSim");
    EXPECT_TRUE(live.DetectSettings().empty());
    EXPECT_EQ(forwarded, 0) << "what the tried detections found went nowhere else";

    live.ApplyDetectSettings({{DetectType::Boundary, {.Type = DetectType::Boundary}}});
    EXPECT_TRUE(WaitFor([&] { return forwarded > 0; })) << "the picture's own events flow again";
    live.SetAnalyzer(nullptr);
}

}  // namespace
}  // namespace kelvo::test
