#include <QFileDialog>
#include <QPrinter>
#include <QScreen>
#include <QTest>

#include "tests/support/Pictures.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "tests/ui/playback/RecordedSite.h"
#include "ui/playback/TPlayBack.h"
#include "ui/skin/Skin.h"
#include "ui/widgets/Theme.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

FileTime Today(const QString& time) {
    return At("2009-01-13 " + time);
}

class PlayBackTest : public testing::Test, public AccessPrompts {
protected:
    PlayBackTest() {
        skin.ApplySkinToAllForms();
        site.SetAccessPrompts(this);
        site.Logs().AddLogFile(LogKind::User, folder.Path(), "User");
        site.features = {.smartSearch = true,
                         .videoList = true,
                         .cardPlayer = true,
                         .playbackChannels = 16,
                         .asyncPlay = true,
                         .eventListWhileSync = true,
                         .detectionEventList = true};
        const auto event = &RecordedStore::Event;
        site.recorded.Record(0, clip, At("2008-12-31 08:00:00"), 2s);
        site.recorded.Record(0, clip, Today("10:00:00"), 4min,
                             {event(FrameType::Motion, Today("10:00:05.120"), true),
                              event(FrameType::Motion, Today("10:00:07"), false),
                              event(FrameType::Alarm, Today("10:02:00.100"), true),
                              event(FrameType::Alarm, Today("10:02:00.200"), false)});
        site.recorded.Record(0, clip, Today("15:09:50"), 30s);
        site.recorded.Record(4, clip, Today("15:10:00"), 30s);
    }

    bool RequestLogin() override { return false; }
    void Refuse(Text reason) override { refusals << UiText(reason); }

    void Open() {
        window = std::make_unique<TPlayBack>(desk);
        window->show();
        ASSERT_TRUE(Shows(0, Today("15:10:00")));
    }
    bool Shows(int channel, FileTime time) {
        return WaitFor([&] {
            const auto* pane = window->findChild<CViewer*>(QString("PlayPane%1").arg(channel + 1));
            return pane && pane->isVisible() && pane->State().picture.time == time;
        });
    }
    TimeBar& Bar(const char* name) { return *Find<TimeBar>(*window, name); }
    void ClickCell(const char* bar, int cell) {
        QTest::mouseClick(&Bar(bar), Qt::LeftButton, {}, Bar(bar).CellRect(cell).center());
    }
    void Toggle(const char* box) { Find<QCheckBox>(*window, box)->click(); }
    static void ClickItem(QAbstractItemView* view, const QModelIndex& index) {
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    TempFolder folder;
    const Clip clip = MakeClip({.frameRate = 2, .frameCount = 8, .gopLength = 2, .kilobitsPerSecond = 60});
    RecordedSite site{folder.Path()};
    Skin skin{folder.Path(), {1024, 768}};
    ProcThread pool{2};
    PlaybackDesk desk{.site = site, .pool = pool, .programFolder = folder.Path()};
    BoxAnswerer boxes;
    QStringList refusals;
    std::unique_ptr<TPlayBack> window;
};

TEST_F(PlayBackTest, TheCalendarAndTimeLinesChooseAndFollowTheTime) {
    Open();
    EXPECT_EQ(Bar("TimeMin").Selection(), std::pair(10, 10));
    ClickCell("TimeHour", 10);
    ASSERT_TRUE(Shows(0, Today("10:03:00")));
    EXPECT_EQ(Bar("TimeMin").CellColour(1), colours::kRecording);
    EXPECT_EQ(Bar("TimeMin").Marks()[0], RecordKind::Motion);
    EXPECT_EQ(Bar("TimeMin").Marks()[2], RecordKind::Alarm);
    Screenshot(*window, "playback");

    QTest::mouseDClick(&Bar("TimeMin"), Qt::LeftButton, {}, Bar("TimeMin").CellRect(1).center());
    EXPECT_EQ(window->Manager().GetSpeed(0), 1);
    for (int press = 0; press < 5; ++press)
        Click(*window, "BtnMinus");
    EXPECT_EQ(Find<QLabel>(*window, "PlaySpeed_Num")->text(), "-32");
    auto* calendar = Find<CalendarTree>(*window, "Calendar");
    EXPECT_TRUE(WaitFor([&] { return calendar->SelectedDays() == std::vector{QDate(2008, 12, 31)}; }));
    EXPECT_EQ(calendar->currentItem()->text(0), "31    day");
    EXPECT_EQ(Bar("TimeHour").Selection(), std::pair(8, 8));
}

TEST_F(PlayBackTest, PanesSwapMaximiseAndKeepTheirOwnZoom) {
    Open();
    Click(*window, "ChButton5");
    ASSERT_TRUE(Shows(4, Today("15:10:00")));
    auto* first = Find<CViewer>(*window, "PlayPane1");
    auto* fifth = Find<CViewer>(*window, "PlayPane5");
    auto* zoom = Find<ZoomPanel>(*window, "PlayBackZoomGroup");
    Find<QSlider>(*window, "TrackZoom")->setValue(45);
    EXPECT_EQ(zoom->Region().rect.size(), QSize(71, 49));
    const auto isZoomed = [](const CViewer* pane) {
        return pane->State().picture.placement.source.width() < 200;
    };
    EXPECT_TRUE(WaitFor([&] { return isZoomed(fifth); }));
    Screenshot(*window, "playback-two");
    Click(first);
    EXPECT_EQ(zoom->Zoom().Ratio, 0);
    EXPECT_FALSE(isZoomed(first));
    Toggle("CheckOriginal");
    EXPECT_TRUE(WaitFor([&] { return !isZoomed(fifth); }));

    const QRect place = fifth->geometry();
    QTest::mousePress(first, Qt::LeftButton);
    QTest::mouseRelease(first, Qt::LeftButton, {}, first->mapFromParent(place.center()));
    EXPECT_EQ(first->geometry(), place);
    QTest::mouseDClick(first, Qt::LeftButton);
    EXPECT_EQ(first->size(), first->parentWidget()->size());
    EXPECT_FALSE(fifth->isVisible());
}

TEST_F(PlayBackTest, AJpegNeedsTheRightAndIsLoggedOnlyOnceSaved) {
    site.user = {"guest", "ann"};
    site.Store().EditCamera(4, [](sys_camera_set& camera) {
        camera.MaskRect[0] = {true, {160, 120, 320, 240}};
    });
    Open();
    for (const char* button : {"BtnSaveAs", "BtnPrint", "BtnAVISave"})
        Click(*window, button);
    EXPECT_EQ(refusals, QStringList(3, "It was not allowed to Backup."));

    site.user->Rights = RightSet::All();
    Click(*window, "ChButton5");
    ASSERT_TRUE(Shows(4, Today("15:10:00")));
    const auto saveInto = [&](const QString& target) {
        Click(*window, "BtnSaveAs");
        auto* dialog = window->findChildren<QFileDialog*>().last();
        dialog->setDirectory(target);
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    };
    QDir().mkpath(folder.Path("blocked/C05_20090113_151000.jpg"));
    saveInto(folder.Path("blocked"));
    ASSERT_TRUE(WaitFor([&] { return boxes.captions.contains("Error"); }));
    EXPECT_FALSE(folder.Read("User.log").contains("saves_JPEG"));
    saveInto(folder.Path());
    ASSERT_TRUE(WaitFor([&] {
        return folder.Read("User.log").contains("ann@guest_saves_JPEG_2009/01/13 15:10:00_of_Ch_5");
    }));
    const QImage picture(folder.Path("C05_20090113_151000.jpg"));
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_THAT(picture.pixel(290, 220), LooksLike(Qt::black));

    QPrinter printer;
    printer.setOutputFileName(folder.Path("page.pdf"));
    EXPECT_TRUE(PrintPicture(picture, printer));
    EXPECT_TRUE(folder.Read("page.pdf").contains("/Subtype /Image"));
}

TEST_F(PlayBackTest, AListedEventPlaysToItsEnd) {
    Open();
    Toggle("CheckAsync");
    Toggle("CheckEventList");
    auto* motion = Find<QListWidget>(*window, "MotionEventListBox");
    ASSERT_TRUE(WaitFor([&] { return motion->count() == 1; }));
    EXPECT_EQ(motion->item(0)->text(), "2009/01/13 10:00:05.120 - 10:00:07.000");
    Screenshot(*motion->window(), "playback-events");
    ClickItem(motion, motion->model()->index(0, 0));
    EXPECT_EQ(window->Manager().GetSpeed(0), 1);
    ASSERT_TRUE(WaitFor([&] { return window->Manager().GetSpeed(0) == 0; }));
    EXPECT_TRUE(Shows(0, Today("10:00:07")));

    Find<QTabWidget>(*window, "EventListPage")->setCurrentIndex(1);
    auto* alarms = Find<QListWidget>(*window, "AlarmEventListBox");
    EXPECT_TRUE(WaitFor([&] { return alarms->count() == 1; }));
    ClickItem(alarms, alarms->model()->index(0, 0));
    EXPECT_TRUE(Shows(0, Today("10:02:01"))) << "it lies between two pictures";
    auto* calendar = Find<CalendarTree>(*window, "Calendar");
    ClickItem(calendar, calendar->model()->index(0, 0));
    EXPECT_EQ(alarms->count(), 0);
    alarms->window()->close();
    EXPECT_FALSE(Find<QCheckBox>(*window, "CheckEventList")->isChecked());
}

TEST_F(PlayBackTest, TheEventListFollowsTheChannelShown) {
    site.recorded.Record(4, clip, Today("16:00:00"), 30s,
                         {RecordedStore::Event(FrameType::Motion, Today("16:00:10"), true),
                          RecordedStore::Event(FrameType::Motion, Today("16:00:12"), false)});
    Open();
    Toggle("CheckAsync");
    Toggle("CheckEventList");
    auto* motion = Find<QListWidget>(*window, "MotionEventListBox");
    ASSERT_TRUE(WaitFor([&] { return motion->count() == 1; }));
    Click(*window, "ChButton1");
    Click(*window, "ChButton5");
    ASSERT_TRUE(WaitFor([&] { return motion->count() == 1 && motion->item(0)->text().contains("16:00:10"); }))
        << "the day stays chosen, and the list shows the new channel's events";
}

TEST_F(PlayBackTest, TheVideoListLeadsFromItsBarsToPlay) {
    site.recorded.Record(1, clip, Today("15:00:00"), 10min);
    Open();
    Click(*window, "ChButton2");
    Click(*window, "BtnVideoList");
    Click(*window, "BtnSplit16");
    EXPECT_FALSE(Find(*window, "BtnPlay")->isEnabled());
    auto* pane = Find<CViewer>(*window, "ListPane16");
    const auto paneShows = [&](const QString& time) {
        return WaitFor([&] { return pane->State().picture.time == Today(time); });
    };
    ASSERT_TRUE(paneShows("15:09:23"));

    QWidget* detail = Find(*window, "VideoListImage");
    QTest::mousePress(detail, Qt::LeftButton, {}, {219, 5});
    QTest::mouseRelease(detail, Qt::LeftButton, {}, {60, 5});
    ASSERT_TRUE(paneShows("15:03:30"));
    EXPECT_EQ(Find<QLabel>(*window, "TextVideoListBegTime")->text(), "2009/01/13 15:01:00");
    Screenshot(*window, "playback-list");

    Click(pane);
    ASSERT_TRUE(WaitFor([&] { return window->Manager().GetSpeed(1) == 1; }));
    EXPECT_THAT(window->Manager().Panes().Order(), ElementsAre(1));
    EXPECT_EQ(Bar("TimeMin").Selection(), std::pair(3, 3));
    EXPECT_TRUE(Find(*window, "BtnPlay")->isEnabled());
}

TEST_F(PlayBackTest, AFramedWindowComesBackOntoItsMonitor) {
    desk.framed = true;
    Open();
    const QRect monitor = window->screen()->geometry();
    if (!monitor.contains(window->frameGeometry()))
        GTEST_SKIP() << "The screen is smaller than the window";
    window->move(monitor.right() - 100, -50);
    EXPECT_TRUE(WaitFor([&] { return window->frameGeometry().topRight() == monitor.topRight(); }));
}

TEST_F(PlayBackTest, WithOneChannelAtATimeAButtonReplacesTheChannel) {
    site.features = {.smartSearch = true, .imageEnhancement = true};
    Open();
    Click(*window, "BtnPlay");
    Click(*window, "BtnBack");
    Click(*window, "ChButton5");
    EXPECT_THAT(window->Manager().Panes().Order(), ElementsAre(4));
    EXPECT_FALSE(Find(*window, "BtnSplit1")->isEnabled());
    Toggle("CheckEventList");
    EXPECT_THAT(boxes.texts, ElementsAre("Event List could be used in asynchronous mode only"));

    Click(*window, "BtnSearch");
    EXPECT_TRUE(Find(*window, "SmartSearch")->isVisible());
    window->close();
    EXPECT_FALSE(Find(*window, "SmartSearch")->isVisible());
    EXPECT_TRUE(folder.Read("User.log").contains("Exit PlayBack"));
}

}  // namespace
}  // namespace kelvo::test
