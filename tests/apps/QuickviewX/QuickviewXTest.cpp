#include "apps/QuickviewX/QuickviewX.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "apps/QuickviewX/ViewerAddress.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Windows.h"
#include "ui/lightview/TLiveForm.h"

namespace kelvo::test {
namespace {

using quickviewx::ParseViewerLink;
using quickviewx::ViewerAddress;

TEST(ViewerLinkTest, TakesAnAddressPortAndLanguageAndNothingElse) {
    const std::pair<const char*, std::optional<ViewerAddress>> cases[] = {
        {"quickviewx://192.168.1.20:2222?lang=1", ViewerAddress{"192.168.1.20", 2222, 1}},
        {"quickviewx://recorder.example:80", ViewerAddress{"recorder.example", 80, 0}},
        {"quickviewx://recorder-2:2222/?lang=2", ViewerAddress{"recorder-2", 2222, 2}},
        {"quickviewx://host:2222?lang=5", ViewerAddress{"host", 2222, 5}},
        {"quickviewx://admin:secret@host:2222", std::nullopt},
        {"quickviewx://host:2222?lang=1&user=admin", std::nullopt},
        {"quickviewx://host:2222/page", std::nullopt},
        {"quickviewx://host", std::nullopt},
        {"quickviewx://host:0", std::nullopt},
        {"quickviewx://host:65536", std::nullopt},
        {"quickviewx://-host:2222", std::nullopt},
        {"quickviewx://host;rm -rf:2222", std::nullopt},
        {"quickviewx://host:2222#x", std::nullopt},
        {"QUICKVIEWX://host:2222", std::nullopt},
        {"http://host:2222", std::nullopt},
    };
    for (const auto& [link, wanted] : cases)
        EXPECT_EQ(ParseViewerLink(link), wanted) << link;
    EXPECT_FALSE(ParseViewerLink("quickviewx://" + QString(128, 'a') + ":2222"));
}

TEST(ViewerLinkTest, TheHandlerIsWrittenOnceAndRemovedAgain) {
    TempFolder home;
    qputenv("XDG_DATA_HOME", home.Path("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.Path("config").toUtf8());
    home.Write("config/mimeapps.list", "[Default Applications]\ntext/html=browser.desktop\n");
    ASSERT_TRUE(quickviewx::RegisterLinkHandler("/opt/kelvo/Quick View X"));
    ASSERT_TRUE(quickviewx::RegisterLinkHandler("/opt/kelvo/Quick View X"));
    EXPECT_EQ(home.Read("config/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/quickviewx=quickviewx.desktop\n"
              "text/html=browser.desktop\n");
    const QByteArray entry = home.Read("data/applications/quickviewx.desktop");
    EXPECT_THAT(entry.toStdString(), testing::HasSubstr("Exec=\"/opt/kelvo/Quick View X\" %u\n"));
    EXPECT_THAT(entry.toStdString(), testing::HasSubstr("MimeType=x-scheme-handler/quickviewx;\n"));

    // A path that needs no quotes goes without them, which every opener of links can run.
    const std::pair<const char*, const char*> programs[] = {
        {"/usr/lib/kelvo/QuickviewX", "Exec=/usr/lib/kelvo/QuickviewX %u\n"},
        {"/opt/50%/it's", "Exec=\"/opt/50%%/it's\" %u\n"},
    };
    for (const auto& [program, exec] : programs) {
        ASSERT_TRUE(quickviewx::RegisterLinkHandler(program));
        EXPECT_THAT(home.Read("data/applications/quickviewx.desktop").toStdString(),
                    testing::HasSubstr(exec));
    }

    ASSERT_TRUE(quickviewx::UnregisterLinkHandler());
    EXPECT_EQ(home.Read("config/mimeapps.list"), "[Default Applications]\ntext/html=browser.desktop\n");
    EXPECT_FALSE(home.Has("data/applications/quickviewx.desktop"));
}

TEST(QuickviewXTest, ShowsTheAddressBeforeAnyLoginAndChangesLanguageBothWays) {
    TempFolder folder;
    quickviewx::QuickviewX viewer(folder.Path());
    EXPECT_EQ(Find<QLabel>(viewer, "ConnectServerPanel")->text(), "----");
    viewer.SetConnectInfo("192.168.1.20", 2223);
    EXPECT_EQ(Find<QLabel>(viewer, "ConnectServerPanel")->text(), "192.168.1.20:2223");
    EXPECT_EQ(viewer.Port(), 2223);

    auto* interval = Find<QComboBox>(viewer, "IntervalComboBox");
    interval->setCurrentIndex(2);
    viewer.SetLanguage(1);
    EXPECT_EQ(interval->currentText(), "中");
    EXPECT_EQ(Find<QLabel>(viewer, "ConnectStatePanel")->text(), "伺服器已關閉");
    viewer.SetLanguage(2);
    EXPECT_EQ(Find<QLabel>(viewer, "ConnectStatePanel")->text(), "服务器已关闭");
    viewer.SetLanguage(7);
    EXPECT_EQ(interval->currentText(), "Medium");
    EXPECT_EQ(Find<QLabel>(viewer, "ConnectStatePanel")->text(), "Server Close");

    // The folder's own file comes first.
    folder.Write("Quickview_TC.ini", "[LANGUAGE]\nSelectLanguage=1\n[STRINGS]\nServer_Close=關\n");
    viewer.SetLanguage(1);
    EXPECT_EQ(Find<QLabel>(viewer, "ConnectStatePanel")->text(), "關");
}

// The page's handlers take the events; the control's own Esc handling is theirs to replace.
TEST(QuickviewXTest, TellsItsHostOfCharactersAndOfClicksOnPanesAndLeavesEscToIt) {
    TempFolder folder;
    quickviewx::QuickviewX viewer(folder.Path());
    viewer.show();
    auto& form = static_cast<lightview::TLiveForm&>(viewer.Form());
    auto* connect = Find<TBitBtn>(viewer, "BitBtnConnect");
    EXPECT_EQ(connect->text(), "");
    EXPECT_FALSE(connect->Glyph().isNull());
    EXPECT_EQ(connect->toolTip(), "Connect");

    std::vector<quint16> keys;
    QObject::connect(&viewer, &quickviewx::QuickviewX::OnKeyPress,
                     [&](quint16* key) { keys.push_back(*key); });
    form.SetFullScreen(true);
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QTest::keyClick(&viewer, Qt::Key_A);
    EXPECT_EQ(keys, (std::vector<quint16>{27, 'a'}));
    EXPECT_TRUE(form.IsFullScreen());

    QSignalSpy clicks(&viewer, &quickviewx::QuickviewX::OnClick);
    QSignalSpy doubleClicks(&viewer, &quickviewx::QuickviewX::OnDblClick);
    CViewer& pane = form.Grid().Pane(0);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.rect().center());
    QTest::mouseDClick(&pane, Qt::LeftButton, {}, pane.rect().center());
    EXPECT_GE(clicks.count(), 1);
    EXPECT_EQ(doubleClicks.count(), 1);
}

}  // namespace
}  // namespace kelvo::test
