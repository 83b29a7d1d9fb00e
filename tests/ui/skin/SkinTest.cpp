#include "ui/skin/Skin.h"

#include "tests/support/TempFolder.h"
#include "tests/support/Windows.h"
#include "ui/skin/SkinColours.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Theme.h"

namespace kelvo::test {
namespace {

constexpr QSize kLargeScreen{1280, 1024};

// A window with a button for each of the skin's entries.
struct SampleWindow : TPanel {
    SampleWindow(const Skin& skin, const char* name, const char* background, QSize size = {1008, 652}) {
        setObjectName(name);
        resize(size);
        Named<TImage>(background, this);
        for (const QString& key : skin.Source().File().KeysOf(name))
            new SingleButtonGroup(Named<TFlatSpeedBtn>(qPrintable(key)), this);
    }

    QRect PlaceOf(const QString& button) const { return Find(*this, button)->parentWidget()->geometry(); }
};

struct SkinTest : testing::Test {
    TempFolder folder;
};

TEST(SkinValues, NumberListsAndColoursAreReadLeniently) {
    const std::pair<const char*, QList<int>> lists[] = {{"[7, 018,874]", {7, 18, 874}},
                                                        {"7,18", {0, 18}},
                                                        {"[-5,+3,12abc]", {-5, 3, 12}},
                                                        {"[,5]", {0, 5}},
                                                        {"", {}}};
    for (const auto& [text, numbers] : lists)
        EXPECT_EQ(ParseBracketList(text), numbers) << text;

    EXPECT_EQ(ParseSkinColour("66ffFF"), QColor(0xFF, 0xFF, 0x66));
    EXPECT_EQ(ParseSkinColour("0000FF;red"), QColor(Qt::red));
    EXPECT_EQ(ParseSkinColour("0FF"), QColor(Qt::red));
    for (const char* refused : {"", "0x0000FF", "#0000FF", "FFz"})
        EXPECT_FALSE(ParseSkinColour(refused)) << refused;
}

TEST_F(SkinTest, VideoWindowsGiveAllExtraRoomToTheVideo) {
    Skin skin(folder.Path(), kLargeScreen);
    SampleWindow live(skin, "LiveForm", "Image_Live");
    live.setPalette(DarkPalette());
    const auto* shape = Named<TShape>("LiveShape", &live);
    const auto* calendar = Named<TPanel>("PanelCalendar", &live);
    const auto* outputs = Named<QGroupBox>("OutputGroup", &live);
    Find(live, "PanelCalendar")->resize(120, 150);
    Find(live, "OutputGroup")->resize(70, 120);
    skin.SetSplitLayouts({{SplitKind::Split16, 16, 4, 4}, {SplitKind::Split9, 12, 4, 3}});
    skin.ApplySkinToAllForms();
    live.show();
    Screenshot(live, "skin-live");

    EXPECT_EQ(live.size(), kLargeScreen);
    EXPECT_EQ(skin.LiveAreaSize(), QSize(1130, 876));
    EXPECT_EQ(shape->geometry(), QRect(7, 18, 1130, 876));
    EXPECT_EQ(live.PlaceOf("BitBtnRec"), QRect(1165, 650, 90, 90));
    EXPECT_EQ(live.PlaceOf("BitBtnSplit16"), QRect(1147, 241, 60, 44));
    EXPECT_EQ(outputs->pos(), QPoint(652, 900));
    EXPECT_EQ(calendar->geometry(), QRect(1152, 388, 120, 406));
    EXPECT_TRUE(calendar->isVisible());

    const QImage background =
        Find<TImage>(live, "Image_Live")->Picture().toImage().convertToFormat(QImage::Format_Alpha8);
    EXPECT_EQ(std::count(background.constBits(), background.constBits() + background.sizeInBytes(), 0), 0)
        << "gaps";
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());
}

TEST_F(SkinTest, OtherWindowsAreCentredWidenedGrownOrLeftAlone) {
    Skin skin(folder.Path(), kLargeScreen);
    SampleWindow setup(skin, "DiskTool", "Image_DiskTool", {1014, 700});
    SampleWindow menu(skin, "SelSetupForm", "Image_SelSetup", {929, 67});
    SampleWindow search(skin, "SmartSearch", "Image_SmartSearch");
    SampleWindow dialog(skin, "SchedualRebootForm", "Image_SchedualReboot", {340, 377});
    const auto* group = Named<QGroupBox>("MainGroupBox", &setup);
    for (SampleWindow* window : {&setup, &menu, &search, &dialog, &setup})
        skin.Dress(*window);
    Screenshot(menu, "skin-menu");

    EXPECT_EQ(setup.size(), QSize(1280, 954));
    EXPECT_EQ(group->pos(), QPoint(135, 64));
    EXPECT_EQ(menu.size(), QSize(1280, 67));
    EXPECT_EQ(menu.PlaceOf("BitBtnSystem").x(), 8);
    EXPECT_EQ(menu.PlaceOf("BitBtnClose").x(), 952 + 256);
    EXPECT_EQ(search.PlaceOf("BitBtnClose").topLeft(), QPoint(1165, 911));
    EXPECT_EQ(dialog.size(), QSize(340, 377));

    Skin unindented(folder.Path(), kLargeScreen, 0);
    SampleWindow other(unindented, "DiskTool", "Image_DiskTool", {1014, 700});
    const auto* centred = Named<QGroupBox>("MainGroupBox", &other);
    unindented.Dress(other);
    EXPECT_EQ(centred->pos(), QPoint(128, 64));
}

TEST_F(SkinTest, AFileInTheProgramFolderOverridesKeyByKeyAndCannotBreakAWindow) {
    folder.Write(
        "LoadIconString.ini",
        "[liveform]\nBitBtnPlay=[244,2,603,91,10,20]\nBitBtnSetup=[244,2,603,91,900,-1]\nBitBtnMin=[1,2]\n"
        "bitbtnclose=[0,0,3,3,0,0]\nBtnMapMode=[90000,0,99999,9,5,5]\n[Form]\nImage_Live=Main.bmp\n");
    folder.Write("Resource/Main.bmp", "no picture");
    Skin skin(folder.Path(), kLargeScreen);
    SampleWindow live(skin, "LiveForm", "Image_Live");
    auto* close = Named<TFlatBitBtn>("BitBtnClose", "Close", &live);
    skin.Dress(live);
    live.show();

    EXPECT_EQ(live.PlaceOf("BitBtnPlay"), QRect(10, 20, 90, 90));
    EXPECT_FALSE(Find(live, "BitBtnSetup")->isVisible());
    EXPECT_FALSE(Find(live, "BitBtnMin")->isVisible()) << "numbers left out read -1";
    EXPECT_TRUE(Find<TFlatBitBtn>(live, "BtnMapMode")->Glyph().isNull());
    EXPECT_EQ(close->pos(), QPoint(1165, 911));
    EXPECT_EQ(live.PlaceOf("BitBtnRec").topLeft(), QPoint(1165, 650));
}

TEST_F(SkinTest, TheLiveAreaAndTheRowEdgeKeepTheirDefaultsSlotBySlot) {
    const auto read = [&](const QByteArray& file) {
        folder.Write("LoadIconString.ini", file + "[LiveForm]\nBitBtnPlay=[244,2,603,91,900,420]\n");
        Skin skin(folder.Path(), kLargeScreen);
        SampleWindow live(skin, "LiveForm", "Image_Live");
        skin.Dress(live);
        return std::pair(skin.LiveAreaSize(), live.PlaceOf("BitBtnPlay").y());
    };
    EXPECT_EQ(read(""), std::pair(QSize(1130, 876), 420 + 256));
    EXPECT_EQ(read("[Shape]\nLiveShape=[1,2]\n"), std::pair(QSize(1130, 876), 420 + 256));
    EXPECT_EQ(read("[Shape]\nLiveShape=[7,18,900,600,5]\n"), std::pair(QSize(1156, 856), 420 + 256));
    // The record button's lower edge, 191 - 2 + 394, now lies below the other button.
    EXPECT_EQ(read("[LiveForm]\nBitBtnRec=[244,2,603,191]\n"), std::pair(QSize(1130, 876), 420));
}

TEST_F(SkinTest, PicturesAreFoundRegardlessOfCase) {
    EXPECT_FALSE(SkinSource(folder.Path()).Picture("dvrbtns.BMP").isNull()) << "compiled in";
    QImage copied(8, 8, QImage::Format_RGB32);
    copied.fill(Qt::red);
    ASSERT_TRUE(copied.save(folder.Write("resource/Main.BMP", ""), "BMP"));
    EXPECT_EQ(SkinSource(folder.Path()).Picture("main.bmp").pixelColor(0, 0), QColor(Qt::red));
}

// What a program hands out to start from is its own skin, and it never replaces the user's.
TEST_F(SkinTest, TheReferenceSkinFileIsTheBuiltInSkinInItsOrderAndIsWrittenOnlyWhereNoneIs) {
    const IniFile reference = IniFile::Parse(ReferenceSkinFile("Kelvo Suite", "IP"));
    const IniFile builtIn = IniFile::Parse(BuiltInSkinFile());
    const QStringList sections = reference.Sections();
    ASSERT_GE(sections.size(), 33);
    EXPECT_EQ(sections.mid(0, 4), QStringList({"ABOUT", "LiveForm", "MultiLive", "PlayBack"}));
    EXPECT_LT(sections.indexOf("ProductINFO"), sections.indexOf("Form"));
    EXPECT_LT(sections.indexOf("FontColor"), sections.indexOf("LIVEFORM SETTING"));
    EXPECT_EQ(reference.KeysOf("ABOUT"),
              QStringList({"Product Name", "Type", "Company", "Version", "WebSite"}));
    EXPECT_EQ(reference.ReadString("ABOUT", "Product Name"), "Kelvo Suite");
    EXPECT_EQ(reference.ReadString("ABOUT", "Type"), "IP");
    EXPECT_EQ(reference.ReadString("ABOUT", "Version"), builtIn.ReadString("ABOUT", "Version"));
    for (const QString& section : builtIn.Sections().mid(1))
        EXPECT_EQ(reference.KeysOf(section), builtIn.KeysOf(section)) << section.toStdString();
    for (const char* key : {"BtnAlarmSelectFile", "BtnAlarmPlay", "BtnAlarmMsgToAll"})
        EXPECT_TRUE(reference.KeysOf("CameraSet").contains(key)) << key;
    EXPECT_TRUE(reference.KeysOf("CheckBox").contains("CheckImgEnhance"));

    ASSERT_TRUE(WriteMissingSkinFile(folder.Path(), "[LiveForm]\r\n"));
    EXPECT_EQ(folder.Read("LoadIconString.ini"), "[LiveForm]\r\n");
    ASSERT_TRUE(WriteMissingSkinFile(folder.Path(), "[Form]\r\n"));
    EXPECT_EQ(folder.Read("LoadIconString.ini"), "[LiveForm]\r\n");
    TempFolder other;
    other.Write("loadiconstring.INI", "[Shape]\r\n");
    ASSERT_TRUE(WriteMissingSkinFile(other.Path(), "[Form]\r\n"));
    EXPECT_FALSE(QFile::exists(other.Path("LoadIconString.ini")));
}

TEST_F(SkinTest, OnePixelOfTheSheetColoursTheLightWindows) {
    QImage sheet = SkinSource(folder.Path()).ButtonSheet();
    EXPECT_EQ(sheet.pixelColor(245, 279), colours::kLightWindow);
    const QColor sand(0xF0, 0xE0, 0xC0);
    sheet.setPixelColor(245, 279, sand);
    ASSERT_TRUE(sheet.save(folder.Write("Resource/DVRBtns.bmp", "")));
    folder.Write("LoadIconString.ini", "[Label]\nColor=800000\n");

    Skin skin(folder.Path(), kLargeScreen);
    SampleWindow setup(skin, "DiskTool", "Image_DiskTool", {1014, 700});
    auto* group = Named<QGroupBox>("MainGroupBox", &setup);
    group->resize(1000, 680);
    const auto* label = new TLabel("Folder", group);
    skin.Dress(setup);

    const QImage picture = setup.grab().toImage();
    EXPECT_EQ(picture.pixelColor(640, 500), sand);
    const QPoint corner = picture.rect().bottomRight();
    ASSERT_FALSE(group->geometry().contains(corner));
    EXPECT_EQ(picture.pixelColor(corner), sand) << "around the group";
    EXPECT_EQ(label->palette().windowText().color(), QColor(0, 0, 0x80));
}

TEST_F(SkinTest, ALayoutOnASplitButtonIsNamedInEveryWindow) {
    Skin skin(folder.Path(), kLargeScreen);
    SampleWindow live(skin, "LiveForm", "Image_Live"), second(skin, "MultiLive", "Image_Multi_Live");
    const auto faces = [](const QWidget& window, const char* name) {
        return Find<TFlatBitBtn>(window, name)->Glyph();
    };
    skin.SetSplitLayouts({{SplitKind::Split16, 16, 4, 4}, {SplitKind::Split9, 9, 3, 3}});
    skin.Dress(live);
    const QImage standard = faces(live, "BitBtnSplit16"), other = faces(live, "BitBtnSplit9");

    skin.SetSplitLayouts({{SplitKind::Split16, 12, 4, 3}});
    skin.Dress(second);
    EXPECT_NE(faces(live, "BitBtnSplit16"), standard);
    EXPECT_EQ(faces(second, "BitBtnSplit16"), faces(live, "BitBtnSplit16"));
    EXPECT_EQ(faces(live, "BitBtnSplit9"), other);

    skin.SetSplitLayouts({{SplitKind::Split16, 16, 4, 4}});
    EXPECT_EQ(faces(second, "BitBtnSplit16"), standard);
}

TEST_F(SkinTest, EachLampHasItsOwnSlot) {
    const Skin skin(folder.Path(), kLargeScreen);
    const QImage unlit = skin.ChannelStatusIcon(false, false, false);
    for (int lit = 0; lit < 3; ++lit) {
        const QImage icon = skin.ChannelStatusIcon(lit == 0, lit == 1, lit == 2);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(icon.copy(17 * slot, 0, 17, 17) != unlit.copy(17 * slot, 0, 17, 17), slot == lit);
    }
}

}  // namespace
}  // namespace kelvo::test
