#include <QProgressBar>

#include "apps/teleview/Teleview.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Windows.h"

namespace kelvo::test {
namespace {

// The splash is up before the client has read its skin; it has its picture once the skin is read, and the
// bar has moved on with the stages.
TEST(TeleviewTest, ItsSplashShowsTheSkinsPicture) {
    const TempFolder folder;
    TFormWelcome splash(150, 12);
    splash.Present();
    auto* picture = Find<TImage>(splash, "Image_Welcome");
    ASSERT_TRUE(picture->Picture().isNull());

    const teleview::Teleview client(folder.Path(), splash);
    EXPECT_FALSE(picture->Picture().isNull());
    EXPECT_EQ(picture->geometry(), splash.rect()) << "it fills the splash";
    EXPECT_EQ(Find<QProgressBar>(splash, "ProgressBar1")->value(), 8 * 12);
    Screenshot(splash, "ClientWelcome");
}

}  // namespace
}  // namespace kelvo::test
