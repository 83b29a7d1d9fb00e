#include <gmock/gmock.h>

#include <QApplication>

#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"
#include "ui/widgets/Theme.h"

int main(int argc, char** argv) {
    using namespace kelvo::test;
    testing::InitGoogleMock(&argc, argv);

    const TempFolder home;
    for (const char* variable : {"KELVO_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(variable, home.Path(variable).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.Path().toUtf8());
    for (const char* variable : {"KELVO_CIPHER_KEY", "KELVO_ADMIN_PASSWORD", "KELVO_GUEST_PASSWORD"})
        qunsetenv(variable);
    const QString offscreen = "offscreen:configfile=" + SourcePath("tests/main/offscreen.json");
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("KELVO_TEST_PLATFORM", offscreen).toUtf8());

    const QApplication application(argc, argv);
    kelvo::ApplyTheme();
    return RUN_ALL_TESTS();
}
