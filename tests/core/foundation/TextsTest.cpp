#include "core/foundation/Formats.h"
#include "core/foundation/Translator.h"
#include "tests/support/FakeClock.h"

namespace kelvo::test {
namespace {

void Install(const QByteArray& select, const QByteArray& strings) {
    const IniFile file = IniFile::Parse("[LANGUAGE]\nSelectLanguage=" + select + "\n[STRINGS]\n" + strings);
    InstallLanguage(LoadStringToTranslate::LoadLanguageFile(file, RecorderEnglishTexts()));
}

TEST(Texts, ALanguageFileReplacesThemByExactKey) {
    const QByteArray strings =
        "Are_you_sure_to_exit?=Beenden?\nUp=Hoch\nUP=OBEN\nUp=later\nAuto "
        "Logout=blanks\nConnecting=Verbinde\nBusy=\n";
    Install("0", strings);
    EXPECT_EQ(UiText(Text(16)), "Are you sure to exit?");

    Install("2", strings);
    EXPECT_EQ(UiText(Text(16)), "Beenden?");
    EXPECT_EQ(UiText(Text::Up), "Hoch");
    EXPECT_EQ(UiText(Text::MapUp), "OBEN");
    EXPECT_EQ(UiText(Text::AutoLogout), "Auto Logout");
    EXPECT_EQ(UiText(Text::Busy), "");
    EXPECT_EQ(UiText(Text::CameraConnecting), "Verbinde");
    EXPECT_EQ(UiText(Text::ServerConnecting), "Connecting");
}

TEST(Texts, FormatsAreFilledOnceAndABrokenTranslationIsNotUsed) {
    Install("1", "Remote_User_%s_:_Logout=%s%s%n ging\nRebuilding_video_index_..._%d_/_%d=Index %d von %d\n");
    EXPECT_EQ(UiText(Text::LogRemoteLogout, "%s"), "Remote User %s : Logout");
    EXPECT_EQ(UiText(Text::RebuildingVideoIndex, 3, size_t(40)), "Index 3 von 40");
    EXPECT_EQ(UiText(Text::LogDeleteVolumes, 'D'), "Delete all volumes in drive D");
    EXPECT_EQ(UiText(Text::DeleteCommandQuestion, QString("UP")),
              "It will delete command \"UP\". Are you sure?");
}

TEST(Formats, NumbersAndDates) {
    EXPECT_EQ(FormatThousands(999), "999");
    EXPECT_EQ(FormatThousands(4294967295), "4,294,967,295");
    EXPECT_EQ(ParseThousands("1,234"), 1234);
    EXPECT_EQ(ParseThousands("abc"), 0);

    QLocale::setDefault(QLocale::English);
    const FileTime time = At("2010-02-05 07:08:09.010");
    EXPECT_EQ(FormatDateTimeBySetting(time, -1, TimeDetail::Milliseconds), "2010/02/05 07:08:09.010");
    EXPECT_EQ(FormatDateTimeBySetting(time, 1, TimeDetail::Seconds), "05/02/2010 07:08:09");
    EXPECT_EQ(FormatDateTimeBySetting(time, 3, TimeDetail::DateOnly), "Feb 5, 2010");
}

}  // namespace
}  // namespace kelvo::test
