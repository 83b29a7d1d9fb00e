#include <QCheckBox>

#include "tests/support/FakeClock.h"
#include "tests/support/RecordedStore.h"
#include "tests/ui/emap/MapFixture.h"
#include "ui/emap/viewer/TMapForm.h"

namespace kelvo::test {
namespace {

const FileTime kStart = FileTime::From({2010, 3, 5}, {14, 2, 11});
constexpr int kChannels = 18;

class MapForm : public MapFixture {
protected:
    MapForm() : MapFixture(kChannels) {
        recorder.Start();
        WritePicture("plan.jpg", {640, 480});
        WriteTree(
            "<Node Name='Floor' Map='plan.jpg' IPCam2='[2,120,80]' Sensor='[2,300,200,0,2,400,200,2]'"
            "  MapLink='[-1,500,400,2]'>"
            "  <Node Name='Room' Map='plan.jpg' IPCam0='[4,50,50]' MapLink='[-1,99,99,3]'>"
            "    <Node Name='Safe' Map='plan.jpg' IPCam0='[5,50,50]'/></Node></Node>");
    }

    void Show(bool autoPlay = false) {
        form.emplace(MapViewerParts{.site = *recorder.site,
                                    .maps = Maps(),
                                    .pool = pool,
                                    .livePane = [this](int) { return &livePane; },
                                    .clock = clock});
        browser = form->findChild<MapBrowser*>();
        form->show();
        if (!autoPlay)
            Find<QCheckBox>(*form, "CheckAutoPlay")->click();
        Open("Floor");
    }

    void Report(int channel, EventKind kind, bool on, Ticks after = {}, int detail = 0) {
        emit recorder.Live().EventOccurred({channel, kind, detail, on, kStart + after, detail});
    }
    // The captions of the icons that flash, each with M or A.
    QStringList Flashing() {
        QStringList icons;
        for (const Map_Tool_Design* icon : Canvas().Icons()) {
            if (const IconFlash flash = icon->Flash(); flash != IconFlash())
                icons << icon->Caption() + (flash.alarm ? " A" : " M");
        }
        return icons;
    }
    bool ShowsBand(const QString& icon, const QColor& colour) {
        return WaitFor([&] { return Icon(icon)->grab().toImage().pixelColor(2, 28) == colour; });
    }
    QListWidget* List(const char* name = "EventListBox") { return Find<QListWidget>(*form, name); }
    void ClickLine(QListWidget* list, int row) {
        const QPoint line = list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
        Drag(list->viewport(), line, line);
    }
    QString Mode() { return Find<QLabel>(*form, "TextMode")->text(); }

    FakeClock clock{kStart};
    ProcThread pool{2};
    CViewer livePane{CViewer::Role::Live};
    std::optional<TMapForm> form;
};

TEST_F(MapForm, MotionFlashesWhileItLastsAndAnAlarmUntilItIsClicked) {
    Show();
    Report(5, EventKind::Motion, true);
    EXPECT_EQ(Flashing(), QStringList());
    Report(4, EventKind::Motion, true);
    EXPECT_EQ(Flashing(), QStringList("Room M"));
    EXPECT_TRUE(ShowsBand("Room", Qt::yellow));
    DoubleClick(Icon("Room"));
    EXPECT_EQ(Flashing(), QStringList({"Ch5 M", "Safe M"}));
    Open("Safe");
    Report(4, EventKind::Motion, false, 29s);
    Open("Floor");
    EXPECT_EQ(Flashing(), QStringList());

    Report(2, EventKind::AlarmInput, true, 0s, 2);
    Report(2, EventKind::AlarmInput, false, 5s, 2);
    Report(2, EventKind::AlarmInput, true, 10s, 2);
    Report(2, EventKind::AlarmInput, true, 11s, 2);
    EXPECT_EQ(Flashing(), QStringList({"Ch3 A", "Ch3:DI3 A"}));
    ASSERT_TRUE(WaitFor([&] { return List()->count() == 1; }));
    EXPECT_TRUE(ShowsBand("Ch3", Qt::blue));
    Screenshot(*form, "map-viewer");
    clock.Advance(7s);
    Click(Icon("Ch3:DI1"));
    EXPECT_EQ(Flashing(), QStringList());

    QListWidget* alarms = List("AlarmEventListBox");
    ASSERT_TRUE(WaitFor([&] { return alarms->count() == 2; }));
    EXPECT_EQ(List()->item(0)->text(), "2010/03/05  14:02:11 - 14:02:40 [ Ch5 ] ");
    EXPECT_EQ(alarms->item(1)->text(), "2010/03/05  14:02:21 - 14:02:28 [ Ch3 - Alarm In3 ] ");
    EXPECT_EQ(Mode(), "MapMode");
    EXPECT_FALSE(MapFolder(recorder.folder.Path()).LoadSettings().autoPlay);
}

TEST_F(MapForm, ListsAreTrimmedByNumberAndAgeAndEachLineKeepsItsEvent) {
    Show();
    const auto finish = [&](int channel, EventKind kind) {
        Report(channel, kind, true);
        Report(channel, kind, false, 1s);
    };
    finish(0, EventKind::Detection);
    clock.Advance(1s);
    for (int count = 0; count < MapEventLists::kMaxEvents; ++count)
        finish(1, EventKind::Motion);
    ASSERT_TRUE(WaitFor([&] { return List()->count() == MapEventLists::kMaxEvents; }));
    EXPECT_EQ(List("AlarmEventListBox")->count(), 0);

    clock.Advance(5h);
    finish(2, EventKind::Detection);
    finish(3, EventKind::Motion);
    List("AlarmEventListBox")->actions().first()->trigger();
    ASSERT_TRUE(WaitFor([&] { return List()->count() == 1; }));

    clock.Advance(1min);
    ClickLine(List(), 0);
    EXPECT_EQ(form->findChild<EventPlayer*>()->State().texts.caption, "Ch 4");
    ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.texts, QStringList("No Record"));
}

TEST_F(MapForm, AnEventPlaysToItsEndThoughTheChannelRecordsNoMore) {
    Show(true);
    Report(2, EventKind::Motion, true, 1s);
    Report(2, EventKind::Motion, false, 2s);
    ASSERT_TRUE(WaitFor([&] { return Mode() == "PlayBackMode"; }));

    // The video reaches the store late.
    const Clip clip = MakeClip({});
    GopCutter cutter;
    cutter.Push(clip.info.ToFrame(kStart));
    for (size_t index = 0; index < 4 * clip.info.frameRate; ++index) {
        const FileTime time = kStart + Ticks(1s) * int64_t(index) / int64_t(clip.info.frameRate);
        if (const auto gop = cutter.Push(Retimed(*clip.frames[index % clip.frames.size()], time))) {
            ASSERT_EQ(recorder.site->Storage().WriteGOP(2, *gop), StorageError::None);
        }
    }
    auto* player = form->findChild<EventPlayer*>();
    EXPECT_TRUE(WaitFor([&] { return player->Filter()->GetLastFrameTime() == kStart + 2s; }));
    EXPECT_TRUE(WaitFor([&] { return player->PictureRect().size() == kMapFrame; }));
    Screenshot(*form, "map-playback");

    DoubleClick(player);
    EXPECT_EQ(Mode(), "MapMode");
    EXPECT_TRUE(player->isHidden());
    EXPECT_EQ(boxes.texts, QStringList());
}

TEST_F(MapForm, OpensSixteenLivePopUpsAndFollowsASave) {
    Show();
    MapTree tree;
    const MapId yard = tree.AddMap(kRootMap, "Yard");
    tree[yard].picture = "plan.jpg";
    for (int channel = 0; channel < kChannels; ++channel)
        tree[yard].icons.push_back({.position = {channel * 32, 10}, .channel = channel});
    Maps().Save(tree, {}, [](const Status&) {});
    ASSERT_TRUE(WaitFor([&] { return Find<QLabel>(*form, "TextMap")->text() == "Yard : plan.jpg"; }));

    const auto showing = [&] {
        QList<TShowForm*> popups = form->findChildren<TShowForm*>();
        popups.removeIf(
            [&](TShowForm* popup) { return popup->isHidden() || popup->Pane().Source() != &livePane; });
        return popups;
    };
    DoubleClick(Icon("Ch1"));
    for (Map_Tool_Design* icon : Canvas().Icons())
        DoubleClick(icon);
    EXPECT_EQ(showing().size(), TMapForm::kMaxPopups);
    showing().first()->close();
    DoubleClick(Icon("Ch18"));
    EXPECT_EQ(showing().last()->windowTitle(), "Ch18");
}

}  // namespace
}  // namespace kelvo::test
