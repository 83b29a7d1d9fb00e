#include "ui/lightview/ViewerTexts.h"

#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

ViewerLanguage Chinese() {
    return {.strings = {{"No_IPCam", "無攝影機"},
                        {"Loading ...", "kept blank"},
                        {"Loading_...", "載入中"},
                        {"Connecting", "連線中"},
                        {"Full Screen", "全螢幕"},
                        {"Disconnect", ""}},
            .selected = 1};
}

TEST(ViewerTextsTest, StartsEmptyThenEnglishAndTranslatesByKeys) {
    ViewerTexts texts;
    EXPECT_EQ(texts.Text(ViewerText::NoIPCam), "");
    texts.Load(std::nullopt);
    EXPECT_EQ(texts.Text(ViewerText::ReceivingData), "Receving data now");
    EXPECT_EQ(texts.ConnectionStateText(-1), "Not Connect");
    EXPECT_EQ(texts.ConnectionStateText(6), "Server rejects");
    EXPECT_EQ(texts.ConnectionStateText(7), std::nullopt);

    texts.Load(Chinese());
    EXPECT_EQ(texts.Text(ViewerText::NoIPCam), "無攝影機");
    EXPECT_EQ(texts.Text(ViewerText::Loading), "載入中");  // by the key with "_" for the blank
    EXPECT_EQ(texts.Text(ViewerText::Connecting), "連線中");
    EXPECT_EQ(texts.Text(ViewerText::BusyConnecting), "連線中");
    EXPECT_EQ(texts.Text(ViewerText::Disconnect), "");  // an empty translation blanks the text
    EXPECT_EQ(texts.Text(ViewerText::ServerClose), "Server Close");
    // A caption is looked up as it stands, blanks included.
    EXPECT_EQ(texts.TranslateCaption("Full Screen"), "全螢幕");
    EXPECT_EQ(texts.TranslateCaption("FullScreen"), "FullScreen");
}

TEST(ViewerTextsTest, ALanguageCanBeLeftAndAMissingFileKeepsTheOneOnScreen) {
    ViewerTexts texts;
    texts.Load(Chinese());
    texts.Load(std::nullopt);
    EXPECT_EQ(texts.Text(ViewerText::NoIPCam), "無攝影機");
    ViewerLanguage off = Chinese();
    off.selected = 0;
    texts.Load(off);
    EXPECT_EQ(texts.Text(ViewerText::NoIPCam), "No IPCam");
    EXPECT_EQ(texts.TranslateCaption("Full Screen"), "Full Screen");
}

TEST(ViewerTextsTest, ReadsTheFirstValueOfAKeyAndMatchesCase) {
    TempFolder folder;
    // The number is read as far as it goes, as profile files are.
    const QString path = folder.Write("Quickview_TC.ini",
                                      "[LANGUAGE]\r\nSelectLanguage= 1 (traditional)\r\n[STRINGS]\r\n"
                                      "Fast=快\r\nFast=另一個\r\nslow=慢\r\n");
    const std::optional<ViewerLanguage> language = ViewerLanguage::Load(path);
    ASSERT_TRUE(language);
    ViewerTexts texts;
    texts.Load(language);
    EXPECT_EQ(texts.Text(ViewerText::Fast), "快");
    EXPECT_EQ(texts.Text(ViewerText::Slow), "Slow");
    EXPECT_FALSE(ViewerLanguage::Load(folder.Path("absent.ini")));
}

}  // namespace
}  // namespace kelvo::test
