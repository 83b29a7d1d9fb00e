#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "core/playback/export/SpanExport.h"
#include "tests/core/commands/RemoteRecorder.h"
#include "tests/support/AviProbe.h"
#include "tests/support/FlashClip.h"
#include "tests/support/RecordedStore.h"
#include "tests/support/Windows.h"
#include "ui/playback/TPlayBack.h"
#include "ui/playback/search/TSmartSearch.h"
#include "ui/skin/Skin.h"
#include "ui/widgets/Theme.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

FileTime Today(const QString& time) {
    return At("2009-01-13 " + time);
}

// The remote client's view of a recorder: its recordings come over the network.
class ClientSite : public LocalSite {
public:
    ClientSite(const QString& folder, RecorderClient& client)
        : LocalSite({.folder = folder, .channelCount = TestRecorder::kChannels}), client_(client) {
        Store().ReadScreenSplitSet({874, 620});
        if (!Store().Load())
            qFatal("Cannot load the settings");
    }

    bool IsConnected() const override { return client_.control.IsConnected(); }
    const Features& GetFeatures() const override { return features_; }
    RecordingSource& Recordings() override { return client_.recordings; }
    User_Group CurrentUser() const override { return {"admin", "admin", {}, RightSet::All()}; }

private:
    RecorderClient& client_;
    const Features features_{.smartSearch = true, .imageEnhancement = true, .exportHoldsPlay = true};
};

class RemotePlaybackTest : public testing::Test {
protected:
    RemotePlaybackTest() {
        skin.ApplySkinToAllForms();
        RecordedStore::RecordClip(recorder.site->Storage(), 0, clip, Today("09:59:57"), 6s);
        RecordedStore::RecordClip(recorder.site->Storage(), 2, clip, Today("09:59:50"), 20s);
        RecordedStore::RecordClip(recorder.site->Storage(), 2, clip, At("2009-01-11 18:00:00"), 2s);
        recorder.Start();
        recorder.Connect(client);
    }

    void Open() {
        window = std::make_unique<TPlayBack>(desk);
        window->show();
        ASSERT_TRUE(Shows(0, Today("10:00:00")));
    }
    CViewer* Pane(int channel) const {
        return window->findChild<CViewer*>(QString("PlayPane%1").arg(channel + 1));
    }
    bool Shows(int channel, std::function<bool(FileTime)> isTime) {
        return WaitFor([&] {
            const CViewer* pane = Pane(channel);
            return pane && pane->isVisible() && isTime(pane->State().picture.time);
        });
    }
    bool Shows(int channel, FileTime time) {
        return Shows(channel, [=](FileTime shown) { return shown == time; });
    }
    TimeBar& Bar(const char* name) { return *Find<TimeBar>(*window, name); }

    const Clip clip = MakeClip({.frameRate = 4, .frameCount = 8, .gopLength = 4, .kilobitsPerSecond = 60});
    RemoteRecorder recorder;
    RecorderClient client;
    TempFolder clientFolder;
    ClientSite site{clientFolder.Path(), client};
    Skin skin{clientFolder.Path(), {1024, 768}};
    ProcThread pool{2};
    PlaybackDesk desk{.site = site, .pool = pool, .programFolder = clientFolder.Path()};
    BoxAnswerer boxes;
    std::unique_ptr<TPlayBack> window;
};

TEST_F(RemotePlaybackTest, TheRecordersDaysPlayOnAcrossTheHourAndAnotherChannelStepsFromThePausedTime) {
    Open();
    auto* calendar = Find<CalendarTree>(*window, "Calendar");
    EXPECT_THAT(calendar->SelectedDays(), ElementsAre(QDate(2009, 1, 13)));
    EXPECT_EQ(Bar("TimeHour").CellColour(9), colours::kRecording);
    EXPECT_EQ(Bar("TimeHour").CellColour(8), Bar("TimeHour").CellColour(11));
    Screenshot(*window, "remote-playback");

    QTest::mouseClick(&Bar("TimeHour"), Qt::LeftButton, {}, Bar("TimeHour").CellRect(9).center());
    QTest::mouseDClick(&Bar("TimeMin"), Qt::LeftButton, {}, Bar("TimeMin").CellRect(59).center());
    ASSERT_TRUE(Shows(0, [](FileTime time) { return time >= Today("10:00:02"); }));
    Click(*window, "BtnBack");
    FileTime paused;
    ASSERT_TRUE(WaitFor([&] {
        return window->Manager().GetSpeed(0) == 0 &&
               std::exchange(paused, window->Manager().GetPosition(0)) == paused;
    }));

    Click(*window, "ChButton3");
    EXPECT_THAT(window->Manager().Panes().Order(), ElementsAre(2));
    // The next key frame from where play stood.
    ASSERT_TRUE(Shows(2, [&](FileTime time) { return time >= paused && time <= paused + 1s; }));
    EXPECT_EQ(window->Manager().GetSpeed(2), 0);
    EXPECT_THAT(calendar->SelectedDays(), ElementsAre(QDate(2009, 1, 13)));

    const FileTime key = Pane(2)->State().picture.time;
    Click(*window, "BtnPostFrame");
    EXPECT_TRUE(Shows(2, key + 250ms));
    Click(*window, "BtnPreFrame");
    EXPECT_TRUE(Shows(2, key));
    Click(*window, "BtnPreFrame");
    EXPECT_TRUE(Shows(2, key - 1s));
}

TEST_F(RemotePlaybackTest, EachPaneKeepsItsOwnEnhancementAndTheWindowShowsTheSelectedOnes) {
    Open();
    const QRgb plain = Pane(0)->grab().toImage().pixel(Pane(0)->rect().center());
    Find<QCheckBox>(*window, "CheckImgEnhance")->click();
    auto* enhancer = Find<QDialog>(*window, "FormImgEnhance");
    ASSERT_TRUE(enhancer->isVisible());
    Screenshot(*enhancer, "FormImgEnhance");
    Find<QSlider>(*enhancer, "TrackBrightness")->setValue(40);
    Find<QCheckBox>(*enhancer, "CheckBoxNegative")->click();
    const Enhancement first{.brightness = 40, .negative = true};
    EXPECT_EQ(window->Manager().Filter(0)->GetEnhancement(), first);
    EXPECT_TRUE(WaitFor([&] { return Pane(0)->grab().toImage().pixel(Pane(0)->rect().center()) != plain; }));

    Click(*window, "ChButton3");
    EXPECT_EQ(Find<QSlider>(*enhancer, "TrackBrightness")->value(), 0);
    Find<QSlider>(*enhancer, "TrackHue")->setValue(10);
    Click(*window, "ChButton1");
    EXPECT_EQ(Find<QSlider>(*enhancer, "TrackBrightness")->value(), 40);
    EXPECT_EQ(window->Manager().Filter(2)->GetEnhancement(), Enhancement{.hue = 10});
    EXPECT_EQ(window->Manager().Filter(0)->GetEnhancement(), first);

    Click(*enhancer, "BitBtnReset");
    EXPECT_EQ(window->Manager().Filter(0)->GetEnhancement(), Enhancement());
    enhancer->close();
    EXPECT_FALSE(Find<QCheckBox>(*window, "CheckImgEnhance")->isChecked());
    Find<QCheckBox>(*window, "CheckImgEnhance")->click();
    EXPECT_TRUE(enhancer->isVisible());
    window->close();
    EXPECT_FALSE(enhancer->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(*window, "CheckImgEnhance")->isChecked());
}

TEST_F(RemotePlaybackTest, AnExportHoldsPlayAndTwiceGivesTheFilesOfALocalOneUntilTheLinkIsCut) {
    const TempFolder local;
    const std::atomic<bool> withSound = true;
    ASSERT_TRUE(SpanExport({{0, Today("09:59:00"), Today("10:01:00") - Ticks(1)}, local.Path()}, withSound,
                           [](auto&) {})
                    .Run(recorder.site->Recordings(), {}));
    const auto framesOf = [](const QString& folder) {
        std::map<QString, QString> frames;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            frames[file.fileName()] = ProbeStreams(file.filePath()).value(0)["nb_read_frames"].toString();
        return frames;
    };
    const auto expected = framesOf(local.Path());
    ASSERT_EQ(expected.size(), 2u);

    Open();
    QTest::mouseClick(&Bar("TimeHour"), Qt::LeftButton, {}, Bar("TimeHour").CellRect(9).center());
    QTest::mouseClick(&Bar("TimeMin"), Qt::LeftButton, {}, Bar("TimeMin").CellRect(59).center());
    Click(*window, "BtnAVISave");
    auto* form = Find<QDialog>(*window, "AVIForm");
    Find<QComboBox>(*form, "EndMinute")->setCurrentText("0");
    Find<QComboBox>(*form, "EndHour")->setCurrentText("10");
    const TempFolder exported;
    Find<QLineEdit>(*form, "EditPath")->setText(exported.Path());
    for (int round = 0; round < 2; ++round) {
        Click(*form, "BtnStart");
        EXPECT_FALSE(Find(*window, "BtnPlay")->isEnabled());
        EXPECT_FALSE(Bar("TimeMin").isEnabled());
        ASSERT_TRUE(WaitFor([&] { return Find(*form, "BtnStart")->isEnabled(); }));
    }
    EXPECT_TRUE(Find(*window, "BtnPlay")->isEnabled());
    EXPECT_THAT(boxes.texts, ElementsAre());
    std::map<QString, QString> twice;
    for (const auto& [name, frames] : expected) {
        twice[name] = frames;
        twice[QString(name).replace(".avi", "(1).avi")] = frames;
    }
    EXPECT_EQ(framesOf(exported.Path()), twice);

    ASSERT_TRUE(recorder.site->Server().EnableStreamingServer(false));
    Click(*form, "BtnStart");
    ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_THAT(boxes.texts, ElementsAre("The recorder does not answer."));
}

TEST_F(RemotePlaybackTest, SmartSearchFindsTheMotionThatALocalSearchFinds) {
    RecordedStore::RecordClip(recorder.site->Storage(), 4, FlashClip(), Today("11:00:00"), 6s);
    TSmartSearch search(site, pool, clientFolder.Path());
    search.SetSource(4, Today("11:00:00"));
    search.show();
    const auto shows = [&](const char* label, const QString& text) {
        return WaitFor([&] { return Find<QLabel>(search, label)->text() == text; });
    };
    ASSERT_TRUE(shows("TextTime", "2009/01/13  11:00:00"));
    QTest::mousePress(Find(search, "ImageRect"), Qt::LeftButton, {}, {40, 40});
    QTest::mouseRelease(Find(search, "ImageRect"), Qt::LeftButton, {}, {250, 300});
    Click(search, "BitBtnStart");
    ASSERT_TRUE(shows("Panel3", "Searching Complete...."));
    auto* list = Find<QListWidget>(search, "FrameListBox");
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    EXPECT_THAT(lines, ElementsAre("Section 1  2009/01/13 11:00:00 - 11:00:02",
                                   "Section 2  2009/01/13 11:00:04 - 11:00:05"));
}

}  // namespace
}  // namespace kelvo::test
