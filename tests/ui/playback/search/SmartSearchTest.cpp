#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include "tests/support/AviProbe.h"
#include "tests/support/FlashClip.h"
#include "tests/support/Pictures.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "tests/ui/playback/RecordedSite.h"
#include "ui/playback/search/TSmartSearch.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

const FileTime kStart = At("2009-01-13 10:00:00");

class SmartSearchTest : public testing::Test {
protected:
    SmartSearchTest() {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        skin.ApplySkinToAllForms();
    }

    void Open() {
        window.emplace(site, pool, folder.Path());
        window->SetSource(0, kStart);
        window->show();
        list = Find<QListWidget>(*window, "FrameListBox");
        ASSERT_TRUE(Shows("TextTime", "2009/01/13  10:00:00"));
    }

    bool Shows(const QString& label, const QString& text) {
        return WaitFor([&] { return Find<QLabel>(*window, label)->text() == text; });
    }

    static void Drag(QWidget* control, QPoint from, QPoint to) {
        QTest::mousePress(control, Qt::LeftButton, {}, from);
        QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    }

    void Search() {
        Click(*window, "BitBtnStart");
        ASSERT_TRUE(Shows("Panel3", "Searching Complete...."));
    }

    QStringList Lines() const {
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }

    void ClickLine(int row, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(list->viewport(), button, keys, list->visualItemRect(list->item(row)).center());
    }

    // Saves by a right click, into the folder that is proposed.
    QStringList SaveLine(int row) {
        QTimer accepter;
        accepter.callOnTimeout([] {
            if (QDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        accepter.start(10ms);
        ClickLine(row, Qt::RightButton);
        EXPECT_TRUE(WaitFor([&] { return Find(*window, "BitBtnSave")->isEnabled(); }));
        return QDir(folder.Path()).entryList({"*.avi"});
    }

    // "10:00-10:01"
    QString Pickers() const {
        const auto text = [this](const char* name) {
            return Find<QComboBox>(*window, name)->currentText().rightJustified(2, '0');
        };
        return text("StartHour") + ':' + text("StartMin") + '-' + text("StopHour") + ':' + text("StopMin");
    }

    TempFolder folder;
    RecordedSite site{folder.Path()};
    Skin skin{folder.Path(), {1024, 768}};
    ProcThread pool{2};
    BoxAnswerer boxes;
    std::optional<TSmartSearch> window;
    QListWidget* list = nullptr;
};

TEST_F(SmartSearchTest, FindsPlaysAndSavesSections) {
    site.recorded.Record(0, FlashClip(), kStart, 6s);
    site.Store().EditCamera(0, [](sys_camera_set& camera) {
        camera.MaskRect[0] = {true, {240, 0, 320, 60}};
    });
    Open();
    Click(*window, "BitBtnStart");
    EXPECT_THAT(boxes.texts, ElementsAre("Please draw a rect on the Viewer."));

    Drag(Find(*window, "ImageRect"), {40, 40}, {250, 300});
    Search();
    EXPECT_THAT(Lines(), ElementsAre("Section 1  2009/01/13 10:00:00 - 10:00:02",
                                     "Section 2  2009/01/13 10:00:04 - 10:00:05"));
    EXPECT_TRUE(Shows("TextFrame", "60"));
    ClickLine(0, Qt::LeftButton);
    EXPECT_TRUE(Shows("TextTime", "2009/01/13  10:00:02"));
    Screenshot(*window, "SmartSearch");

    ClickLine(1, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_THAT(SaveLine(1), ElementsAre("C01_0113100000-0113100002.avi", "C01_0113100004-0113100005.avi"));
    const QString file = folder.Path("C01_0113100004-0113100005.avi");
    EXPECT_EQ(ProbeStreams(file).value(0)["nb_read_frames"], "11");
    EXPECT_THAT(FirstPicture(file).pixel(280, 30), LooksLike(Qt::black));

    Click(*window, "BitBtnInitial");
    EXPECT_TRUE(Shows("TextTime", "2009/01/13  10:00:00"));
    EXPECT_EQ(list->count(), 0);
}

TEST_F(SmartSearchTest, ARectangleIsSearchedAsOutlinedAndPlayingLocksTheSearch) {
    site.features.motionSearch = MotionSearchStyle::BlockRectangle;
    site.recorded.Record(0, FlashClip(), kStart, 6s);
    Open();
    auto* pane = Find<CViewer>(*window, "ImageRect");
    const QSize shown = pane->size();
    const auto outline = [&] { return pane->State().overlay; };

    // The flashing left half of the picture lies outside.
    Drag(pane, {shown.width() * 5 / 8, 0}, {shown.width(), shown.height()});
    EXPECT_EQ(outline().zoneGrid, QSize(320, 240));
    EXPECT_EQ(outline().zones->front().Rect,
              (AreaRect{shown.width() * 5 / 8 * 320 / shown.width() / 4 * 4, 0, 320, 240}));
    Search();
    EXPECT_EQ(list->count(), 0);

    Click(*window, "BitBtnInitial");
    ASSERT_TRUE(Shows("TextTime", "2009/01/13  10:00:00"));
    Drag(pane, {1, 1}, {shown.width(), shown.height()});  // QTest takes (0, 0) for the centre
    EXPECT_EQ(outline().zones->front().Rect, (AreaRect{0, 0, 320, 240}));
    Search();
    ASSERT_EQ(list->count(), 2);

    const QStringList locked = {"RadioButton1", "SensitiveBar", "FrequencyBar", "BitBtnStart"};
    const auto enabled = [&] {
        QStringList names;
        for (const QString& name : locked)
            names << (Find(*window, name)->isEnabled() ? name : QString());
        return names;
    };
    ClickLine(0, Qt::LeftButton);
    EXPECT_THAT(enabled(), testing::Each(QString()));
    EXPECT_TRUE(Find(*window, "BitBtnInitial")->isEnabled());
    Click(*window, "BitBtnInitial");
    EXPECT_EQ(enabled(), locked);
}

TEST_F(SmartSearchTest, PausesResumesAndStops) {
    site.recorded.Record(0, FlashClip(), kStart, 1min);
    Open();
    Click(*window, "BtnAll");
    for (const char* button : {"BitBtnStart", "BitBtnStop"})
        Click(*window, button);
    ASSERT_TRUE(Shows("Panel3", "Searching Stop ...."));
    for (const char* button : {"BitBtnStart", "BitBtnPause"})
        Click(*window, button);
    ASSERT_TRUE(Shows("Panel3", "Searching Pause ...."));
    EXPECT_FALSE(Find(*window, "TimePanel")->isEnabled());
    Click(*window, "BitBtnStart2");
    ASSERT_TRUE(Shows("Panel3", "Searching Complete...."));
    EXPECT_TRUE(Shows("TextFrame", "600"));
}

TEST_F(SmartSearchTest, ChoosesTheTimeByBarsPickersAndChannel) {
    const Clip clip = FlashClip();
    for (const auto offset : {0min, 1min, 3min, 125min})
        site.recorded.Record(0, clip, kStart + offset, 1s);
    site.recorded.Record(0, clip, kStart + 30min - 500ms, 2s);  // a key frame on each side of 10:30
    site.recorded.Record(0, clip, kStart + 40min - 500ms, 1s);  // one before 10:40 only
    site.recorded.Record(20, clip, At("2010-03-04 08:00:00"), 1s);
    site.recorded.Record(20, clip, At("2010-03-04 08:15:00"), 3min);
    Open();
    EXPECT_EQ(window->size(), QSize(1024, 768));
    EXPECT_EQ(Pickers(), "10:00-10:00");

    auto* minutes = Find<TimeBar>(*window, "TimeMin");
    Drag(minutes, minutes->CellRect(1).center(), minutes->CellRect(9).center());
    EXPECT_EQ(Pickers(), "10:01-10:03");
    EXPECT_TRUE(Shows("TextTime", "2009/01/13  10:01:00"));
    Find<QComboBox>(*window, "StartMin")->setCurrentIndex(2);
    EXPECT_TRUE(Shows("TextTime", "2009/01/13  10:03:00"));
    Find<QComboBox>(*window, "StopMin")->setCurrentIndex(30);
    Find<QComboBox>(*window, "StartMin")->setCurrentIndex(30);
    EXPECT_TRUE(Shows("TextTime", "2009/01/13  10:30:00"));
    Find<QComboBox>(*window, "StopMin")->setCurrentIndex(40);
    Find<QComboBox>(*window, "StartMin")->setCurrentIndex(40);
    EXPECT_TRUE(Shows("TextTime", "2009/01/13  10:39:59"));
    Find<QComboBox>(*window, "StartHour")->setCurrentIndex(12);
    EXPECT_EQ(Pickers(), "12:05-12:05");
    Drag(minutes, minutes->CellRect(30).center(), minutes->CellRect(5).center());
    Click(*window, "BitBtnStart");
    EXPECT_THAT(boxes.texts,
                ElementsAre("Stop Time is earlier than Searching Time.", "Please select Minute!!"));

    EXPECT_FALSE(Find(*window, "ChButton21")->isVisible());
    Click(*window, "BitBtn_Next");
    Click(*window, "ChButton21");
    EXPECT_TRUE(Shows("TextTime", "2010/03/04  08:15:00"));
    EXPECT_EQ(Pickers(), "08:15-08:15");
}

TEST_F(SmartSearchTest, ListsAlarmsAndSavesTenSecondsOfEach) {
    site.features = {
        .motionSearch = MotionSearchStyle::BlockRectangle, .alarmSearch = true, .searchWarnsOfNoVideo = true};
    site.recorded.Record(0, FlashClip(), kStart, 30s,
                         {RecordedStore::Event(FrameType::Alarm, kStart + 5120ms, true)});
    Open();
    Click(*window, "ChButton2");
    EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() == 2; }));
    Click(*window, "ChButton1");
    ASSERT_TRUE(Shows("TextTime", "2009/01/13  10:00:00"));

    Find<QRadioButton>(*window, "RadioButton3")->click();
    EXPECT_FALSE(Find(*window, "SensitiveBar")->isVisible());
    Screenshot(*window, "SmartSearchAlarms");
    Search();
    EXPECT_THAT(Lines(), ElementsAre("Point 1  2009/01/13 10:00:05.120"));
    EXPECT_THAT(SaveLine(0), ElementsAre("C01_0113100005-0113100015.avi"));
}

}  // namespace
}  // namespace kelvo::test
