#include "ui/viewer/CViewer.h"

#include <QSignalSpy>
#include <QTest>

#include "core/video/filter/LiveFeed.h"
#include "tests/support/Pictures.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using Role = CViewer::Role;

QRgb Pixel(CViewer& pane, QPoint point) {
    return pane.grab().toImage().pixel(point);
}

[[nodiscard]] bool Shows(CViewer& pane, QPoint point, QColor colour) {
    return WaitFor([&] { return testing::Value(Pixel(pane, point), LooksLike(colour)); });
}

// The smallest rectangle around the pixels of one colour.
QRect Extent(CViewer& pane, QColor colour) {
    const QImage image = pane.grab().toImage();
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (testing::Matcher<QRgb>(LooksLike(colour)).Matches(image.pixel(x, y)))
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

class CViewerTest : public testing::Test {
protected:
    CViewerTest() {
        live->LinkFilter(feed.Filter());
        window.resize(1000, 700);
        window.show();
    }

    CViewer* MakePane(Role role, QSize size = {320, 240}) {
        auto* pane = new CViewer(role, &window);
        pane->setGeometry({QPoint(), size});
        pane->show();
        return pane;
    }

    void Send(const Clip& clip) {
        feed.Push(clip.systemFrame);
        feed.Push(clip.frames[0]);
        ASSERT_TRUE(
            WaitFor([&] { return live->State().picture.placement.picture == clip.info.PictureSize(); }));
    }

    void SendGrey(QSize size = {704, 576}) {
        Send(MakeClip({.size = size, .frameCount = 1, .source = "color=0x606060"}));
    }

    ProcThread pool{2};
    LiveFeed feed{pool, nullptr};
    QWidget window;
    CViewer* live = MakePane(Role::Live);
};

TEST_F(CViewerTest, OneStreamShowsInLiveAttachedAndZoomPanesEachItsOwnWay) {
    CViewer* middle = MakePane(Role::Live);
    CViewer* chained = MakePane(Role::Live, {100, 100});
    CViewer* zoomer = MakePane(Role::Zoomer, {160, 120});
    chained->AttachTo(middle);
    middle->AttachTo(live);
    zoomer->AttachTo(live);
    const ZoomRegion topRight{true, {160, 120}, {80, 0, 80, 60}};
    live->SetZoom(topRight);
    zoomer->SetZoom(topRight);
    Send(QuartersClip({.frameCount = 1}));

    EXPECT_TRUE(Shows(*live, {20, 200}, Qt::green));
    EXPECT_TRUE(Shows(*chained, {20, 80}, Qt::blue));
    EXPECT_TRUE(Shows(*zoomer, {120, 30}, Qt::green));
    EXPECT_THAT(Pixel(*zoomer, {120, 59}), LooksLike(Qt::red));
    EXPECT_EQ(topRight.Percentage(), "200%");
    EXPECT_EQ((ZoomRegion{.rect = {5, 5, 0, 0}}.Percentage()), "---%");
}

TEST_F(CViewerTest, RefusesCyclesAndLeavesAttachedPanesWithAMessageWhenItGoes) {
    CViewer* middle = MakePane(Role::Live);
    CViewer* chained = MakePane(Role::Live);
    live->SetMessage("Video Loss");
    middle->AttachTo(live);
    chained->AttachTo(middle);
    EXPECT_EQ(chained->State().texts.message, "Video Loss");
    EXPECT_FALSE(live->AttachTo(chained));
    EXPECT_FALSE(middle->AttachTo(middle));
    EXPECT_EQ(chained->Filter(), feed.Filter());

    delete live;
    EXPECT_EQ(middle->Source(), nullptr);
    EXPECT_EQ(chained->Filter(), nullptr);
    EXPECT_EQ(chained->State().texts.message, "No IPCam");
    EXPECT_FALSE(feed.Filter()->IsVideoNeeded());
}

TEST_F(CViewerTest, VideoIsNeededWhileAnyPaneOfTheTreeCanBeSeen) {
    CViewer* attached = MakePane(Role::Live);
    attached->AttachTo(live);
    QSignalSpy need(live, &CViewer::PictureNeededChanged);
    ASSERT_TRUE(need.wait());
    live->hide();
    EXPECT_TRUE(feed.Filter()->IsVideoNeeded());
    attached->resize(0, 0);
    EXPECT_FALSE(feed.Filter()->IsVideoNeeded());
    ASSERT_TRUE(need.wait());
    EXPECT_EQ(need, (QList<QVariantList>{{true}, {false}}));

    live->show();
    window.hide();
    EXPECT_FALSE(feed.Filter()->IsVideoNeeded());
}

TEST_F(CViewerTest, FitsEveryNewStreamIntoTheWholePane) {
    live->SetOptions({.keepAspect = true});
    SendGrey({320, 120});
    EXPECT_EQ(live->PictureRect(), QRect(0, 60, 320, 120));
    SendGrey({120, 240});
    EXPECT_EQ(live->PictureRect(), QRect(100, 0, 120, 240));
}

TEST_F(CViewerTest, AtActualSizeOnlyALargePictureIsZoomed) {
    live->SetOptions({.designSize = {400, 300}});
    live->SetActualSize(true);
    live->SetZoom({true, {2, 2}, {1, 1, 1, 1}});
    SendGrey({176, 144});
    EXPECT_EQ(live->PictureRect(), QRect(72, 48, 176, 144));
    EXPECT_EQ(live->State().picture.placement.source, QRect(0, 0, 176, 144));
    SendGrey({640, 480});
    EXPECT_TRUE(WaitFor([&] { return live->State().picture.placement.source == QRect(320, 240, 320, 240); }));
}

TEST_F(CViewerTest, AMessageCoversThePictureUnlessTheImageIsToBeKept) {
    SendGrey();
    live->SetMessage("Video Loss");
    EXPECT_THAT(Pixel(*live, {20, 20}), LooksLike(Qt::black));
    EXPECT_TRUE(Extent(*live, Qt::yellow).contains(160, 120));
    live->SetOptions({.keepImageWhenVideoLoss = true});
    live->SetMessage("Video Loss");
    EXPECT_THAT(Pixel(*live, {20, 20}), LooksLike(QColor(0x606060)));
}

TEST_F(CViewerTest, MotionAndAlarmBlinkInTurnInAttachedPanesToo) {
    CViewer* attached = MakePane(Role::Live);
    attached->AttachTo(live);
    SendGrey();
    ASSERT_TRUE(WaitFor([&] { return !attached->PictureRect().isEmpty(); }));
    live->SetAlarm(true);
    live->SetMotion(true);
    const auto start = std::chrono::steady_clock::now();
    for (const QColor colour : {QColor(Qt::blue), QColor(0x606060), QColor(Qt::yellow), QColor(0x606060)})
        ASSERT_TRUE(Shows(*attached, {100, 2}, colour));
    EXPECT_GT(std::chrono::steady_clock::now() - start, 1100ms);
}

TEST_F(CViewerTest, APaneThatChangesItsChannelLeavesTheOldOnesEventsBehind) {
    CViewer* other = MakePane(Role::Live);
    CViewer* attached = MakePane(Role::Live);
    CViewer* chained = MakePane(Role::Live);
    attached->AttachTo(live);
    chained->AttachTo(attached);
    live->SetAlarm(true);
    live->SetOSD({.text = "Tampering"});
    other->SetMotion(true);

    attached->AttachTo(other);
    for (const CViewer* pane : {attached, chained}) {
        EXPECT_EQ(pane->State().lamps.Index(), Lamps{.motion = true}.Index());
        EXPECT_FALSE(pane->State().overlay.text);
    }
}

TEST_F(CViewerTest, ShapesFollowTheZoomAndTheEndOfAnAlarmErasesItsZone) {
    SendGrey();
    live->ShowStatus(false);
    live->SetOSD(
        {.zones = {{{.Rect = {32, 24, 160, 120}, .Colour = 0xFF00FF}}}, .marker = AreaRect{1, 2, 30, 40}});
    EXPECT_EQ(Extent(*live, Qt::magenta), QRect(32, 24, 128, 96));
    live->SetZoom({true, {2, 2}, {0, 0, 1, 1}});
    EXPECT_TRUE(WaitFor([&] { return Extent(*live, Qt::magenta) == QRect(64, 48, 256, 192); }));
    live->SetAlarm(false);
    EXPECT_TRUE(Extent(*live, Qt::magenta).isEmpty());
    EXPECT_EQ(Extent(*live, Qt::yellow), QRect(2, 4, 58, 76));
}

TEST_F(CViewerTest, DetectionLinesCarryArrowsThatTellTheirDirection) {
    SendGrey();
    const auto apply = [&](DetectType type, int direction) {
        detect_info detection{.Lines = {{{100, 100, 200, 100, direction}}}};
        if (type == DetectType::Counting)
            detection.Lines[1] = {100, 140, 200, 140};
        feed.Filter()->ApplyDetectSettings({{type, detection}});
        QCoreApplication::processEvents();
    };
    // The stroke across the line runs from (183, 90) to (183, 110); a barb lies 3 pixels beside it.
    const auto hasBarbAt = [&](int y) { return testing::Value(Pixel(*live, {185, y}), LooksLike(Qt::red)); };
    for (const auto& [direction, up, down] :
         {std::tuple(1, false, true), {-1, true, false}, {0, true, true}}) {
        apply(DetectType::Boundary, direction);
        EXPECT_EQ(std::pair(hasBarbAt(94), hasBarbAt(105)), std::pair(up, down)) << direction;
    }
    apply(DetectType::Counting, 0);
    EXPECT_TRUE(Extent(*live, Qt::red).isEmpty());
    EXPECT_NEAR(Extent(*live, Qt::blue).top(), 70, 1);
    EXPECT_NEAR(Extent(*live, Qt::darkGreen).bottom(), 170, 1);
}

TEST_F(CViewerTest, CountersSetAfterNewDetectionSettingsAreDrawn) {
    SendGrey();
    feed.Filter()->ApplyDetectSettings({});
    live->SetOSD({.counterText = OSDParam::CounterText(12, 3)});
    QCoreApplication::processEvents();
    const QRect in = Extent(*live, Qt::darkGreen);
    const QRect out = Extent(*live, Qt::blue);
    EXPECT_TRUE(QRect(5, 202, 120, 24).contains(in | out));
    EXPECT_LT(in.right(), out.left());
}

TEST_F(CViewerTest, ThePositionCodePlacesCaptionTimeAndLamps) {
    SendGrey();
    QFont font;
    font.setPixelSize(24);
    live->SetOptions({.font = font, .corners = TextCorners::FromCode(231)});
    live->SetCaption("Gate");
    live->SetRecording(true);
    EXPECT_TRUE(QRect(265, 4, 51, 17).contains(Extent(*live, QColor(235, 50, 50))));
    live->ShowCaption(true);
    EXPECT_TRUE(QRect(0, 200, 100, 40).contains(Extent(*live, Qt::green)));
    live->ShowCaption(false);
    live->ShowTime(true);
    EXPECT_TRUE(QRect(180, 200, 140, 40).contains(Extent(*live, Qt::green)));
}

TEST_F(CViewerTest, ASmallPaneKeepsItsCaptionOnALineOfItsOwn) {
    live->resize(140, 105);
    SendGrey();
    QFont font;
    font.setPixelSize(24);
    live->SetOptions({.font = font});
    live->SetCaption("Gate");
    live->ShowTime(true);
    const QRect time = Extent(*live, Qt::green);
    live->ShowCaption(true);
    EXPECT_GT(Extent(*live, Qt::green).bottom(), time.bottom() + 20);
}

TEST_F(CViewerTest, HoldingTheMouseRevealsDateAndTimeAndEndsInAClick) {
    SendGrey();
    const auto timeText = [&] { return live->State().texts.TimeText(live->State().picture.time, 0); };
    const QSignalSpy clicks(live, &CViewer::Clicked);
    QTest::mousePress(live, Qt::LeftButton);
    EXPECT_EQ(timeText(), "2009/01/13 12:00:00");
    QTest::mouseRelease(live, Qt::LeftButton);
    EXPECT_EQ(timeText(), "");
    QTest::mouseClick(live, Qt::RightButton);
    EXPECT_EQ(clicks.size(), 1);
    live->ShowTime(true);
    EXPECT_EQ(timeText(), " 12:00:00");
}

}  // namespace
}  // namespace kelvo::test
