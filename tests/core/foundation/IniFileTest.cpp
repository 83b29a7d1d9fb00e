#include "core/foundation/IniFile.h"

#include <QStringEncoder>

namespace kelvo::test {
namespace {

TEST(IniFile, MatchesNamesLooselyAndReadsEveryIntegerForm) {
    const IniFile ini = IniFile::Parse(
        "[Zed]\r\nEqualTag \t= 010 \r\nequaltag=2\nHex=0x1F\nOld=$10\nWord=ten\nEmpty=\n"
        "Twice=1\nTwice=2\nList=a,b;c=d\n[ZED]\nLate=1\n[Alpha]\n");
    EXPECT_EQ(ini.Sections(), (QStringList{"Zed", "Alpha"}));
    EXPECT_EQ(ini.KeysOf("zed"),
              (QStringList{"EqualTag", "Hex", "Old", "Word", "Empty", "Twice", "List", "Late"}));
    const std::pair<const char*, int> integers[] = {
        {"EQUALTAG ", 10}, {"Hex", 31}, {"Old", 16}, {"Word", -7}, {"Empty", -7}, {"Twice", 1}, {"None", -7}};
    for (const auto& [key, value] : integers)
        EXPECT_EQ(ini.ReadInteger("zed", key, -7), value) << key;
    EXPECT_EQ(ini.ReadString("Zed", "List"), "a,b;c=d");
    EXPECT_EQ(ini.ReadString("Zed", "Empty", "fallback"), "");
}

TEST(IniFile, WritesInPlaceAndAValueCannotForgeALine) {
    IniFile ini = IniFile::Parse("[B]\nz=1\na=2\n[A]\nk=v\n");
    ini.WriteInteger("b", "Z ", 5);
    ini.WriteString("B", "new", "x\n[Evil]");
    ini.WriteBool("C", "on", true);
    ini.EraseSection("a");
    EXPECT_EQ(ini.ToText(), "[B]\r\nz=5\r\na=2\r\nnew=x [Evil]\r\n[C]\r\non=1\r\n");
}

TEST(IniFile, ReadsUtf16AndMarkedUtf8) {
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf8}) {
        QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
        EXPECT_EQ(IniFile::Parse(encode(u"[S]\r\nk=日本\r\n")).ReadString("S", "k"), "日本");
    }
}

}  // namespace
}  // namespace kelvo::test
