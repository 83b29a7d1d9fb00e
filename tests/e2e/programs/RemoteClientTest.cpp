#include "tests/e2e/support/DrivenProgram.h"
#include "tests/e2e/support/RecorderHome.h"
#include "tests/e2e/support/Screen.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

// The remote client on a desktop with a tray: its minimise button hides it there, and its icon brings it
// back.
TEST(RemoteClientTest, HidesInTheTrayAndComesBackFromItsIcon) {
    const Screen screen;
    const TempFolder home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELVO_HOME", home.Path());
    screen.Use(environment);
    StoppingProcess tray;
    tray.setProcessEnvironment(environment);
    tray.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "request"});
    ASSERT_TRUE(tray.waitForStarted()) << "the tray host of packages.txt";

    DrivenProgram client("teleview", {}, environment, home.Path("teleview.err"));
    const auto shows = [&](const QString& name) {
        return client.Ask("names").value_or(QString()).split(' ').contains(name + ':' + name);
    };
    const auto showsLive = [&] { return client.Ask("names").value_or(QString()).contains("LiveForm:"); };
    ASSERT_TRUE(WaitFor([&] { return shows("QSystemTrayIconSys"); })) << "the icon is in the tray";
    ASSERT_TRUE(showsLive());
    ASSERT_TRUE(client.Do("click BitBtnMin"));
    EXPECT_TRUE(WaitFor([&] { return !showsLive(); }));
    ASSERT_TRUE(client.Do("double QSystemTrayIconSys"));
    EXPECT_TRUE(WaitFor(showsLive));
    EXPECT_EQ(client.Stop(), 0);
}

}  // namespace
}  // namespace kelvo::test
