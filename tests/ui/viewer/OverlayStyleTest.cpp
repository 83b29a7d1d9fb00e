#include "ui/viewer/OverlayStyle.h"

#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

TEST(OverlayStyleTest, ReadsAStoredFileAndItsOwnAndRefusesACutOne) {
    const TempFolder folder;
    std::optional<OverlayStyle> style;
    EXPECT_TRUE(LoadOverlayStyle(folder.Path(), style) && !style);

    const QByteArray stored = QByteArrayLiteral(
        "TPF0\013TFontDialog\015FontSetDialog\003Tag\003\235\001\012Font.Color\007\010clYellow"
        "\013Font.Height\002\360\011Font.Name\006\005Inter\012Font.Style\013\006fsBold\000"
        "\013MinFontSize\002\000\000\000");
    folder.Write("Color_Loc.bin", stored);
    for (const char* source : {"stored", "written again"}) {
        SCOPED_TRACE(source);
        ASSERT_TRUE(LoadOverlayStyle(folder.Path(), style) && style);
        EXPECT_EQ(style->positionCode, 413);
        EXPECT_EQ(style->colour, Qt::yellow);
        EXPECT_EQ(style->font.family(), "Inter");
        EXPECT_EQ(style->font.pointSize(), 12);
        EXPECT_TRUE(style->font.bold() && !style->font.italic());
        ASSERT_TRUE(SaveOverlayStyle(folder.Path(), *style));
    }

    folder.Write("Color_Loc.bin", stored.chopped(8));
    EXPECT_FALSE(LoadOverlayStyle(folder.Path(), style) || style);
}

}  // namespace
}  // namespace kelvo::test
