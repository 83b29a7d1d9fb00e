#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "tests/ui/emap/MapFixture.h"
#include "ui/emap/designer/TMapDesign.h"

namespace kelvo::test {
namespace {

class MapDesign : public MapFixture {
protected:
    MapDesign() {
        recorder.AddCamera(0);
        recorder.Start();
        WritePicture("wide.jpg", {1280, 960});
        WritePicture("tall.jpg", {300, 400});
    }

    static Status Await(const std::function<void(SetupPage::Done)>& start) {
        std::optional<Status> result;
        start([&](const Status& status) { result = status; });
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        return result.value();
    }
    Status Show() {
        page.emplace(*recorder.site, Maps());
        browser = page->findChild<MapBrowser*>();
        page->show();
        return Await([&](auto done) { page->Load(done); });
    }
    QByteArray Saved() {
        EXPECT_TRUE(Await([&](auto done) { page->Save(done); }));
        EXPECT_FALSE(page->IsModified());
        return recorder.folder.Read("E_Map/MapTree.XML");
    }

    // Drops a picture of the palette, and fills in the dialog that opens.
    void Place(const char* source, QPoint point, const std::function<void(QWidget&)>& answer) {
        ASSERT_TRUE(WaitFor([&] { return browser->Selected() == kRootMap || Canvas().HasPicture(); }));
        bool isAnswered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget();
                dialog && !std::exchange(isAnswered, true))
                answer(*dialog);
        });
        poll.start(1ms);
        Drag(Find(*page, source), Middle(Find(*page, source)), OnMap(point));
        EXPECT_TRUE(WaitFor([&] { return isAnswered; }));
    }
    void PlaceMap(const QString& name, QPoint point) {
        Place("MapIcon", point, [&](QWidget& dialog) {
            Click(dialog, "MapSetOk");
            Find<QLineEdit>(dialog, "NodeTextEdit2")->setText(name);
            Screenshot(dialog, "map-node");
            Click(dialog, "MapSetOk");
        });
        EXPECT_TRUE(
            WaitFor([&] { return !browser->Tree()[browser->Tree().Walk().back()].picture.isEmpty(); }));
    }
    void PlaceIcon(const char* source, QPoint point, int channel, std::optional<int> input = {}) {
        Place(source, point, [&](QWidget& dialog) {
            Find<QComboBox>(dialog, "CamCHSelect")->setCurrentIndex(channel);
            // As a person must, it waits for the answer to a warning before it goes on.
            EXPECT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
            if (input)
                Find<QComboBox>(dialog, "CamIOSelect")->setCurrentIndex(*input);
            Screenshot(dialog, "map-icon");
            Click(dialog, "CamSetOk");
        });
    }

    // Opens the menu at a place, and follows the entries.
    void Choose(QWidget* widget, QPoint global, const QStringList& entries) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, widget->mapFromGlobal(global), global);
        QApplication::sendEvent(widget, &event);
        QMenu* const top = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(top);
        QAction* action = top->menuAction();
        for (const QString& entry : entries) {
            const QList<QAction*> actions = action->menu()->actions();
            const auto found = std::ranges::find(actions, entry, &QAction::text);
            ASSERT_TRUE(found != actions.end() && (*found)->isEnabled()) << entry.toStdString();
            action = *found;
        }
        top->hide();
        action->trigger();
    }
    void Choose(const QString& icon, const QStringList& entries) {
        Choose(Icon(icon), Middle(Icon(icon)), entries);
    }

    QString Ratio() { return Find<QLabel>(*page, "ZoomRatioText")->text(); }
    QSlider* Track() { return Find<QSlider>(*page, "TrackZoom"); }

    std::optional<TMapDesign> page;
};

TEST_F(MapDesign, DrawsASiteByDragging) {
    ASSERT_TRUE(Show());
    EXPECT_FALSE(page->IsModified());
    Drag(Find(*page, "SensorImage"), Middle(Find(*page, "SensorImage")), OnMap({50, 50}));
    PlaceMap("Floor 1", {50, 50});
    Open("Floor 1");
    PlaceIcon("CameraLeftImage", {120, 80}, 2);
    PlaceIcon("SensorImage", {300, 200}, 0, 1);
    PlaceMap("Room A", {500, 400});
    PlaceIcon("CameraLeftImage", {10, 10}, 2);
    EXPECT_EQ(boxes.texts, QStringList("Ch3 has been selected!! Please select another Channel!!"));
    EXPECT_TRUE(page->IsModified());

    Find<QComboBox>(*page, "SaveTimeComboBox")->setCurrentText("48");
    EXPECT_THAT(
        Saved().toStdString(),
        testing::HasSubstr(R"(IPCam2="[2,120,80]" Sensor="[0,300,200,1]" MapLink="[-1,500,400,2]">)"));
    EXPECT_EQ(Canvas().Icons().size(), 3U);
    EXPECT_TRUE(recorder.folder.Has("E_Map/MapSelect/DefaultMap.bmp"));
    EXPECT_EQ(MapFolder(recorder.folder.Path()).LoadSettings().saveTime, 48);
    ASSERT_TRUE(WaitFor([&] { return Canvas().HasPicture(); }));
    Screenshot(*page, "map-designer");

    Drag(Icon("Room A"), Middle(Icon("Room A")), OnMap({700, 100}));
    EXPECT_EQ(Icon("Room A")->pos(), QPoint(500, 400));
    Drag(Icon("Room A"), Middle(Icon("Room A")), OnMap({400, 100}));
    EXPECT_TRUE(page->IsModified());

    Choose("Ch3", {"SelectDirection", "RD"});
    Choose("Ch3", {"SelectCamera", "5"});
    Choose("Ch1:DI2", {"SelectCamera", "2"});
    EXPECT_THAT(
        Saved().toStdString(),
        testing::HasSubstr(R"(IPCam7="[4,120,80]" Sensor="[1,300,200,0]" MapLink="[-1,400,100,2]">)"));
}

// The warning about a taken channel stands above the icon window without holding up its list; whatever
// closes the window under the warning takes the warning with it.
TEST_F(MapDesign, TheIconWindowMayCloseUnderItsWarning) {
    WriteTree("<Node Name='A' Map='wide.jpg' IPCam2='[0,100,100]'/>");
    ASSERT_TRUE(Show());
    Open("A");
    boxes.answer = BoxAnswerer::kNobody;
    QPointer<QMessageBox> warning;
    Place("CameraLeftImage", {300, 300}, [&](QWidget& dialog) {
        Find<QComboBox>(dialog, "CamCHSelect")->setCurrentIndex(0);
        warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(warning);
        Screenshot(*warning, "map-icon-warning");
        // What a press that came before the warning, or a close from elsewhere, may do.
        Find<QPushButton>(dialog, "CamSetOk")->click();
    });
    EXPECT_TRUE(WaitFor([&] { return !warning && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(boxes.texts, QStringList("Ch1 has been selected!! Please select another Channel!!"));
    const auto& icons = browser->Tree()[browser->Selected()].icons;
    EXPECT_EQ(std::ranges::count(icons, 0, &PlacedIcon::channel), 1);
}

TEST_F(MapDesign, LinksOpenTheRightMapAfterMovingRenamingAndDeleting) {
    WriteTree(
        "<Node Name='A' Map='wide.jpg'/><Node Name='B' Map='wide.jpg'/><Node Name='C' Map='tall.jpg'/>"
        "<Node Name='D' Map='wide.jpg'/>");
    ASSERT_TRUE(Show());
    Open("D");
    Drag(Nodes(), OnNode("D"), OnMap({50, 50}));
    Drag(Nodes(), OnNode("C"), OnMap({100, 100}));
    Place("MapIcon", {200, 200}, [](QWidget& dialog) {
        Find<QComboBox>(dialog, "TreeNodeSelect")->setCurrentText("Link to: A");
        Click(dialog, "MapSetOk");
    });
    ASSERT_TRUE(WaitFor([&] { return !browser->Tree()[browser->Tree().Walk().back()].picture.isEmpty(); }));
    Drag(Nodes(), OnNode("C"), OnNode("B"));
    EXPECT_EQ(Icon("C")->Icon().position, QPoint(320, 240));

    Choose(Nodes(), OnNode("C"), {"Edit Name"});
    QTest::keyClicks(Nodes()->findChild<QLineEdit*>(), "Cellar");
    QTest::keyClick(Nodes()->findChild<QLineEdit*>(), Qt::Key_Return);
    Item("Link to: Cellar");
    Choose(Nodes(), OnNode("A"), {"Delete"});
    Saved();

    ASSERT_TRUE(Show());
    EXPECT_EQ(browser->Tree().Walk().size(), 5U);
    for (const auto& [map, link] : {std::pair{"D", "Link to: Cellar"}, {"B", "Cellar"}}) {
        Open(map);
        EXPECT_EQ(Canvas().Icons().size(), 1U);
        DoubleClick(Icon(link));
        EXPECT_TRUE(WaitFor([&] { return Find<QLabel>(*page, "TextMap")->text() == "Cellar : tall.jpg"; }));
    }
}

TEST_F(MapDesign, IconsAndDropsFollowFitZoomAndPanning) {
    WriteTree(
        "<Node Name='Tall' Map='tall.jpg' IPCam0='[0,320,240,1,20,20]'/>"
        "<Node Name='Wide' Map='wide.jpg' IPCam0='[0,100,100]'/>");
    ASSERT_TRUE(Show());
    Open("Tall");
    EXPECT_EQ(Canvas().View().ImageRect(), QRect(140, 0, 360, 480));
    EXPECT_EQ(Canvas().View().OverviewRect(), QRect(28, 0, 72, 96));
    EXPECT_FALSE(Find(*page, "RadioButton2")->isEnabled() || Find(*page, "RadioButton4")->isEnabled());
    EXPECT_EQ(Icon("Ch2")->pos(), QPoint(151, 20));

    Track()->setValue(50);
    EXPECT_EQ(Ratio(), "200%");
    EXPECT_TRUE(Icon("Ch2")->isHidden());
    Drag(&Canvas(), OnMap({200, 100}), OnMap({240, 120}));
    EXPECT_EQ(Icon("Ch1")->pos(), QPoint(360, 260));
    Screenshot(*page, "map-zoom");

    QWidget* overview = Find(*page, "MapPanelZoomRect");
    Drag(overview, Middle(overview), overview->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(Icon("Ch2")->pos(), QPoint(162, 40));
    PlaceIcon("CameraLeftImage", {320, 240}, 3);
    EXPECT_EQ(Icon("Ch4")->Icon().position, QPoint(160, 120));
    EXPECT_EQ(Icon("Ch4")->pos(), QPoint(320, 240));

    Find<QCheckBox>(*page, "CheckZoom")->click();
    EXPECT_EQ(Ratio(), "100%");
    Find<QCheckBox>(*page, "CheckZoom")->click();
    EXPECT_EQ(Track()->value(), 25);

    Open("Wide");
    Find<QRadioButton>(*page, "RadioButton2")->click();
    EXPECT_TRUE(Track()->isHidden());
    EXPECT_EQ(Icon("Ch1")->pos(), QPoint(200, 200));
    Drag(&Canvas(), OnMap({400, 400}), OnMap({350, 500}));
    EXPECT_EQ(Icon("Ch1")->pos(), QPoint(150, 200));
}

TEST_F(MapDesign, ADialogGoesWithTheTreeThatItWasOpenedFor) {
    WriteTree("<Node Name='A' Map='wide.jpg'/>");
    for (const char* source : {"CameraLeftImage", "MapIcon"}) {
        ASSERT_TRUE(Show());
        Open("A");
        Place(source, {50, 50}, [&](QWidget&) { page->Revert(); });
        EXPECT_FALSE(QApplication::activeModalWidget());
        EXPECT_EQ(MapTreeToXml(browser->Tree()), MapTreeToXml({}));
    }
}

TEST_F(MapDesign, EditsThatNeverReachedTheRecorderCountAsUnsaved) {
    struct Unreachable : MapStore {
        using MapStore::MapStore;
        void Fetch(Done done) override { done(Status::Ok()); }
        void Publish(Done done) override { done(Status::Failure("No answer")); }
        void TakeLock(std::function<void(bool)> done) override { done(true); }
        void ReturnLock() override {}
    } maps(recorder.folder.Path());
    TMapDesign client(*recorder.site, maps);
    ASSERT_TRUE(Await([&](auto done) { client.Load(done); }));
    client.findChild<MapBrowser*>()->Edit([](MapTree& tree) { tree.AddMap(kRootMap, "Yard"); });
    EXPECT_FALSE(Await([&](auto done) { client.Save(done); }));
    EXPECT_TRUE(client.IsModified());
}

TEST_F(MapDesign, SaysWhatIsDamagedAndOverwritesNothing) {
    WriteTree("<Node Name='A' Map='bad.jpg'/>");
    recorder.folder.Write("E_Map/MapSelect/bad.jpg", "no picture");
    QFile upload(recorder.folder.Write("E_Map/MapTreeBak.XML", "<DVR>"));
    ASSERT_TRUE(upload.open(QIODevice::ReadWrite) &&
                upload.setFileTime(QDateTime::currentDateTime().addSecs(1), QFile::FileModificationTime));
    ASSERT_TRUE(Show());
    Drag(Nodes(), OnNode("A"), OnNode("A"));
    ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 2; }));
    EXPECT_TRUE(boxes.texts[0].contains("MapTreeBak.XML") && boxes.texts[1].contains("bad.jpg"));

    const QByteArray picture = recorder.folder.Read("E_Map/MapSelect/tall.jpg");
    EXPECT_FALSE(Await([&](auto done) {
        Maps().ImportPicture(recorder.folder.Write("tall.jpg", "no picture"),
                             [done](const Status& status, const QString&) { done(status); });
    }));
    EXPECT_TRUE(recorder.folder.Read("E_Map/MapSelect/tall.jpg") == picture);

    recorder.folder.Write("E_Map/MapTree.XML", "<DVR><Node");
    EXPECT_TRUE(page->IsModified());
    EXPECT_TRUE(Show().Message().contains("MapTree.XML"));
    EXPECT_EQ(recorder.folder.Read("E_Map/MapTree.XML"), "<DVR><Node");
}

}  // namespace
}  // namespace kelvo::test
