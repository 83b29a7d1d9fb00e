#include "ui/lightview/ViewerSkin.h"

#include <QGroupBox>

#include "tests/support/TempFolder.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo::test {
namespace {

// A live window with one control of each kind that the skin places.
class SkinnedForm : public QWidget {
public:
    SkinnedForm() {
        setObjectName("LiveForm");
        resize(1024, 768);
        for (const char* name : {"BitBtnSplit16", "BtnFullScreen", "BitBtnConnect"})
            Named<TFlatBitBtn>(name, name, this);
        Named<TPanel>("ConnectServerPanel", this)->move(263, 64);
        Named<TShape>("LiveShape", this);
    }

    QWidget* Control(const char* name) const { return findChild<QWidget*>(name); }
};

class ViewerSkinTest : public testing::Test {
protected:
    ChannelStatusImages Dress(const QByteArray& skinFile = {}) {
        if (!skinFile.isEmpty())
            folder.Write("LoadIconString.ini", skinFile);
        return LoadViewerSkin(form, LoadViewerSkinSource(folder.Path()));
    }

    TempFolder folder;
    SkinnedForm form;
};

TEST_F(ViewerSkinTest, BuiltInSkinPlacesEveryControlAndCutsFourFacedButtons) {
    const ChannelStatusImages lamps = Dress();
    const auto* split = static_cast<TFlatBitBtn*>(form.Control("BitBtnSplit16"));
    EXPECT_EQ(split->geometry(), QRect(923, 261, 60, 44));
    EXPECT_EQ(split->NumGlyph(), 4);
    EXPECT_EQ(split->Glyph().size(), QSize(240, 44));
    EXPECT_EQ(split->text(), "BitBtnSplit16");  // a flat button keeps its caption
    EXPECT_FALSE(form.Control("BitBtnConnect")->isHidden());
    EXPECT_EQ(form.Control("BitBtnConnect")->pos(), QPoint(155, 657));
    EXPECT_EQ(form.Control("LiveShape")->geometry(), QRect(7, 18, 874, 620));
    EXPECT_EQ(form.Control("ConnectServerPanel")->pos(), QPoint(20, 655));
    EXPECT_EQ(lamps[0].size(), QSize(51, 17));
}

// Each picture shows its mix of lamps, slot by slot; a pane with given lamps takes the right one.
TEST_F(ViewerSkinTest, StatusPicturesFollowTheirTableAndPanesPickFromTheSecondSet) {
    const ChannelStatusImages images = Dress();
    const auto slot = [&](size_t picture, int place) { return images[picture].copy(place * 17, 0, 17, 17); };
    for (size_t first = 0; first < 8; ++first) {
        EXPECT_EQ(images[first], images[first + 8]);
        for (size_t second = 0; second < 8; ++second) {
            const Lamps& a = kStatusMixes[first];
            const Lamps& b = kStatusMixes[second];
            EXPECT_EQ(slot(first, 0) == slot(second, 0), a.recording == b.recording) << first << second;
            EXPECT_EQ(slot(first, 1) == slot(second, 1), a.motion == b.motion) << first << second;
            EXPECT_EQ(slot(first, 2) == slot(second, 2), a.alarm == b.alarm) << first << second;
        }
    }
    const std::pair<Lamps, size_t> picks[] = {{{false, true, true}, 8},
                                              {{true, true, true}, 9},
                                              {{false, false, true}, 10},
                                              {{true, false, false}, 15}};
    for (const auto& [lamps, index] : picks)
        EXPECT_EQ(StatusImageIndex(lamps), index);
    const StatusPictures pane = PaneStatusPictures(images);
    EXPECT_EQ(pane[Lamps{.recording = true}.Index()], images[15]);
}

// The browser viewer's buttons show one picture, a little larger than themselves, in place of a caption.
TEST_F(ViewerSkinTest, ASinglePictureButtonClearsItsCaptionAndIsSixPixelsSmaller) {
    auto* single = Named<TBitBtn>("BtnSingle", "Single", &form);
    Dress("[LiveForm]\nBitBtnConnect = [244,164,499,216,155,657]\nBtnSingle = [006,005,057,048,928,261]\n");
    EXPECT_EQ(single->geometry(), QRect(928, 261, 46, 38));
    EXPECT_EQ(single->Glyph().size(), QSize(52, 44));
    EXPECT_EQ(single->text(), "");
}

// A profile file finds its sections without regard to case, but the viewers match keys exactly.
TEST_F(ViewerSkinTest, KeysMatchLetterForLetterAndFormlessSkinsLeaveTheBackground) {
    auto* background = Named<TImage>("Image_Live", &form);
    background->setGeometry(5, 5, 105, 105);
    folder.Write(
        "LoadIconString.ini",
        "[LIVEFORM]\nBitBtnConnect = [244,164,499,216,155,657]\nbitbtnsplit16 = [002,005,241,048,100,100]\n"
        "BitBtnSplit16 = [002,005,241,048,110,120]\n");
    const SkinSource skin = LoadViewerSkinSource(folder.Path());
    EXPECT_EQ(skin.Value("liveform", "BitBtnSplit16"), "[002,005,241,048,110,120]");
    EXPECT_EQ(skin.Value("LiveForm", "bitbtnsplit16"), "[002,005,241,048,100,100]");
    IniFile formless = skin.File();
    formless.EraseSection("Form");
    LoadViewerSkin(form, SkinSource(formless, {":/"}));
    EXPECT_EQ(form.Control("BitBtnSplit16")->pos(), QPoint(110, 120));
    EXPECT_FALSE(background->isHidden());
    EXPECT_EQ(background->geometry(), QRect(5, 5, 105, 105));
}

TEST_F(ViewerSkinTest, AnEntryWithoutAPlaceRemovesItsControl) {
    Dress(
        "[LiveForm]\nBitBtnConnect = [244,164,499,216,155,657]\nBtnFullScreen = [002,421,241,464,-1,405]\n"
        "BitBtnSplit16 = [002,005,241]\n[Panel]\nConnectServerPanel = [-5,10]\n");
    EXPECT_TRUE(form.Control("BtnFullScreen")->isHidden());
    EXPECT_TRUE(form.Control("BitBtnSplit16")->isHidden());
    EXPECT_TRUE(form.Control("ConnectServerPanel")->isHidden());
    EXPECT_FALSE(form.Control("ConnectServerPanel")->isEnabled());
    EXPECT_FALSE(form.Control("BitBtnConnect")->isHidden());
}

// The recorder's skin lies beside a viewer that is exported to the recorder's folder.
TEST_F(ViewerSkinTest, ASkinThatDoesNotPlaceConnectIsNotTheViewersAndIsLeftAlone) {
    QImage recordersSheet(8, 8, QImage::Format_RGB32);
    recordersSheet.fill(Qt::red);
    ASSERT_TRUE(recordersSheet.save(folder.Write("Resource/DVRBtns.bmp", ""), "BMP"));
    Dress("[LiveForm]\nBitBtnSplit16 = [002,005,241,048,100,100]\n[Shape]\nLiveShape = [0,0,10,10]\n");
    EXPECT_NE(LoadViewerSkinSource(folder.Path()).ButtonSheet().size(), recordersSheet.size());
    EXPECT_EQ(form.Control("BitBtnSplit16")->pos(), QPoint(923, 261));
    EXPECT_EQ(form.Control("LiveShape")->geometry(), QRect(7, 18, 874, 620));
    EXPECT_FALSE(form.Control("BitBtnConnect")->isHidden());
}

TEST_F(ViewerSkinTest, TheDefaultSkinFileIsWrittenOnceAndThenLeftToTheUser) {
    ASSERT_TRUE(WriteDefaultViewerSkin(folder.Path()));
    const QByteArray text = folder.Read("LoadIconString.ini");
    EXPECT_EQ(text, BuiltInSkinFile()) << "the built-in skin is the one written";
    EXPECT_TRUE(text.startsWith("[LiveForm]\r\nBitBtnSplit16 =[002,005,241,048,923,261]\r\n")) << text.data();
    for (const char* line :
         {"\r\nBitBtnClose   =[244,003,603,091,908,655]\r\n", "\r\nConnectServerPanel=[20,655] \r\n",
          "\r\n[GroupBox]\r\nZoomGroup      =[150,638]\r\nConnectGroup   =[150,638]\r\n",
          "\r\nRec         =[268,98,285,115,00,00] \r\n"})
        EXPECT_TRUE(text.contains(line)) << line;
    const IniFile written = IniFile::Parse(text);
    EXPECT_EQ(written.Sections(),
              QStringList({"LiveForm", "Form", "Label", "Shape", "Panel", "GroupBox", "ComboBox", "LabelLoc",
                           "ChannelStatus", "FontName", "FontSize", "FontColor", "LIVEFORM SETTING"}));

    // Read back over the built-in skin, it is what the window shows.
    auto* zoom = Named<QGroupBox>("ZoomGroup", &form);
    auto* time = Named<TLabel>("TextTime", "00:00:00", &form);
    Dress();
    EXPECT_EQ(zoom->pos(), QPoint(150, 638));
    EXPECT_EQ(time->font().family(), "Times New Roman");
    EXPECT_EQ(time->font().pointSize(), 10);
    EXPECT_EQ(time->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x66));
    EXPECT_EQ(form.Control("BitBtnSplit16")->geometry(), QRect(923, 261, 60, 44));

    folder.Write("LoadIconString.ini", "[LiveForm]\nBitBtnConnect = [244,164,499,216,30,40]\n");
    ASSERT_TRUE(WriteDefaultViewerSkin(folder.Path()));
    Dress();
    EXPECT_EQ(form.Control("BitBtnConnect")->pos(), QPoint(30, 40));
}

}  // namespace
}  // namespace kelvo::test
