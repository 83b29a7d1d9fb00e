#include <QTest>

#include <QProgressBar>
#include "tests/support/FakeClock.h"
#include "tests/ui/live/LiveFixture.h"
#include "ui/live/desktop/BigWindows.h"

#include "core/foundation/Product.h"
#include "tests/support/Windows.h"
#include "ui/live/desktop/IdleWatch.h"
#include "ui/live/desktop/TFormWelcome.h"
#include "ui/live/desktop/Tray.h"
#include "ui/widgets/AutoLogoutHold.h"

namespace kelvo::test {
namespace {

class BigWindowsTest : public LiveFixture {
protected:
    // The live window is on the first of three monitors.
    void Show(const SettingsStore::Edit<system_configure>& settings) {
        recorder->Store().EditSystem(settings);
        LiveFixture::Show();
        windows.emplace(*desk, *live,
                        CMultiMonitor({{0, 0, 1024, 768}, {1024, 0, 1024, 768}, {2048, 0, 1024, 768}}));
        for (const BigWindow kind : {BigWindow::Playback, BigWindow::Map, BigWindow::SecondLive})
            windows->Register(kind, [] { return std::make_unique<QWidget>(); });
    }

    std::optional<BigWindows> windows;
};

TEST_F(BigWindowsTest, AWindowOverThePanesRestsThemAndGoesWithItsUser) {
    Show([](system_configure&) {});
    Grid().Enlarge(1);
    Click(*live, "BitBtnPlay");
    EXPECT_EQ(logins, 1);
    EXPECT_THAT(Shown(), testing::IsEmpty());
    EXPECT_TRUE(windows->Covers(BigWindow::Playback));
    windows->Window(BigWindow::Playback)->move(40, 30);
    EXPECT_TRUE(WaitFor([&] { return live->pos() == QPoint(40, 30); }));

    TheSite().AutoLogout();
    EXPECT_TRUE(WaitFor([&] { return !windows->Window(BigWindow::Playback) && Shown().size() == 4; }));
}

TEST_F(BigWindowsTest, ADisplacedWindowComesBack) {
    Show([](system_configure& system) { system.EMapMon = 1, system.MultipleLiveMon = 0; });
    Click(*live, "BitBtnTurnOff");
    EXPECT_EQ(windows->Window(BigWindow::SecondLive)->x(), 1024) << "never over the live window";
    Click(*live, "BtnMapMode");
    EXPECT_TRUE(WaitFor([&] { return !windows->Window(BigWindow::SecondLive); }));
    EXPECT_FALSE(live->IsCovered());
    EXPECT_FALSE(windows->Covers(BigWindow::Map)) << "it is on the second monitor";

    Click(*live, "BtnMapMode");
    EXPECT_TRUE(
        WaitFor([&] { return !windows->Window(BigWindow::Map) && windows->Window(BigWindow::SecondLive); }));
}

TEST_F(BigWindowsTest, EscapeClosesPlaybackAndTheMapButNotTheSecondLiveWindow) {
    Show([](system_configure& system) { system.EMapMon = 1, system.MultipleLiveMon = 2; });
    for (const char* button : {"BitBtnPlay", "BtnMapMode", "BitBtnTurnOff"})
        Click(*live, button);
    for (const BigWindow kind : {BigWindow::Playback, BigWindow::Map, BigWindow::SecondLive})
        QTest::keyClick(windows->Window(kind), Qt::Key_Escape);
    EXPECT_TRUE(
        WaitFor([&] { return !windows->Window(BigWindow::Playback) && !windows->Window(BigWindow::Map); }));
    EXPECT_TRUE(windows->Window(BigWindow::SecondLive));
}

TEST_F(BigWindowsTest, AutoOpenGivesEachMonitorOneWindow) {
    Show([](system_configure& system) {
        system.AutoOpenEnable = system.AutoOpenPlayback = system.AutoOpenEmap = system.AutoOpenMultiLive =
            true;
        system.PlayBackMon = system.EMapMon = 2;
        system.MultipleLiveMon = 1;
    });
    windows->AutoOpen();
    EXPECT_FALSE(windows->Window(BigWindow::Playback));
    EXPECT_TRUE(windows->Window(BigWindow::Map) && windows->Window(BigWindow::SecondLive));
}

// The programs give themselves their icon once their skin is read, after the tray was made.
// The client's start: ten steps of 12 reach 120 of 150, and the last stage fills the bar.
TEST(WelcomeTest, TellsEachStageAndEndsWithAFullBar) {
    TFormWelcome splash(150, 12);
    splash.Present();
    auto* bar = Find<QProgressBar>(splash, "ProgressBar1");
    const auto status = [&] { return Find<TLabel>(splash, "Label1")->text(); };
    EXPECT_EQ(status(), "Welcome ........");
    EXPECT_EQ(Find<TLabel>(splash, "Label2")->text(), "ver. " + ProductVersion().section('.', 0, 2));

    for (const auto& [stage, steps, value] : {std::tuple{"Loading System Parameter ...", 2, 24},
                                              {"Creating Program ...", 3, 60},
                                              {"Loading GUI ...", 3, 96},
                                              {"Connecting ...", 2, 120}}) {
        splash.Step(stage, steps);
        EXPECT_EQ(status(), stage);
        EXPECT_EQ(bar->value(), value);
    }
    Screenshot(splash, "Welcome");
    splash.Step("beyond", 5);
    EXPECT_EQ(bar->value(), 150) << "never past its end";
    splash.Finish("Entering Program ...");
    EXPECT_EQ(status(), "Entering Program ...");
    EXPECT_EQ(bar->value(), 150);
}

TEST(TrayTest, TakesUpTheProgramsIconWhenItComes) {
    QWidget window;
    const Tray tray(window);
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    QApplication::setWindowIcon(picture);
    EXPECT_TRUE(WaitFor([&] { return !tray.Icon().isNull(); }));
    QApplication::setWindowIcon(QIcon());
}

TEST(IdleWatchTest, InputStartsTheTimeAnewAndADialogHoldsTheLogoutBack) {
    FakeClock clock;
    IdleWatch watch(clock);
    int elapsed = 0;
    QObject::connect(&watch, &IdleWatch::Elapsed, [&] { ++elapsed; });
    const auto elapses = [&](auto limit) { return WaitFor([&] { return elapsed > 0; }, limit); };
    watch.SetThreshold(5min);
    QDialog dialog;

    clock.Advance(4min);
    QTest::keyClick(&dialog, Qt::Key_A);
    clock.Advance(4min);
    EXPECT_FALSE(elapses(1200ms));

    dialog.open();
    clock.Advance(5min);
    EXPECT_FALSE(elapses(1200ms));
    dialog.close();
    EXPECT_TRUE(elapses(30s));
}

// Nobody at the console: a minute after the logout is due, the boxes and windows are closed with the
// answer that changes nothing, the one in front first, and the logout goes on. A long job still holds it.
TEST(IdleWatchTest, ALogoutDueForAMinuteClosesWhatStandsButWaitsForALongJob) {
    FakeClock clock;
    bool hasUser = false;
    IdleWatch watch(clock, [&] { return hasUser; });
    int elapsed = 0;
    QObject::connect(&watch, &IdleWatch::Elapsed, [&] { ++elapsed; });
    watch.SetThreshold(1min);
    QDialog window;
    QMessageBox question(QMessageBox::Question, "Question", "Save them?", QMessageBox::Yes | QMessageBox::No,
                         &window);
    QStringList closed;
    QObject::connect(&window, &QDialog::finished,
                     [&](int result) { closed << QString("window %1").arg(result); });
    QObject::connect(&question, &QDialog::finished,
                     [&](int result) { closed << QString("question %1").arg(result); });
    window.open();
    question.open();

    clock.Advance(1min + IdleWatch::kAnswerWithin - 1s);
    EXPECT_FALSE(WaitFor([&] { return !closed.isEmpty(); }, 1200ms));
    clock.Advance(1s);
    EXPECT_FALSE(WaitFor([&] { return !closed.isEmpty(); }, 1200ms)) << "nobody to log out";
    hasUser = true;
    std::optional<AutoLogoutHold> job(std::in_place);
    EXPECT_FALSE(WaitFor([&] { return !closed.isEmpty(); }, 1200ms));
    job.reset();
    EXPECT_TRUE(WaitFor([&] { return elapsed == 1; }, 30s));
    EXPECT_EQ(closed, QStringList({QString("question %1").arg(QMessageBox::No), "window 0"}));
    EXPECT_FALSE(window.isVisible() || question.isVisible());
}

}  // namespace
}  // namespace kelvo::test
