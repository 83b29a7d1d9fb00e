#include "ui/lightview/ViewerSkin.h"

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
    StatusPictures Dress(const QByteArray& skinFile = {}) {
        if (!skinFile.isEmpty())
            folder.Write("LoadIconString.ini", skinFile);
        return LoadViewerSkin(form, ViewerSkinFiles::Load(folder.Path()));
    }

    TempFolder folder;
    SkinnedForm form;
};

TEST_F(ViewerSkinTest, BuiltInSkinPlacesEveryControlAndCutsFourFacedButtons) {
    const StatusPictures lamps = Dress();
    const auto* split = static_cast<TFlatBitBtn*>(form.Control("BitBtnSplit16"));
    EXPECT_EQ(split->geometry(), QRect(923, 261, 60, 44));
    EXPECT_EQ(split->NumGlyph(), 4);
    EXPECT_EQ(split->Glyph().size(), QSize(240, 44));
    EXPECT_FALSE(form.Control("BitBtnConnect")->isHidden());
    EXPECT_EQ(form.Control("BitBtnConnect")->pos(), QPoint(155, 657));
    EXPECT_EQ(form.Control("LiveShape")->geometry(), QRect(7, 18, 874, 620));
    EXPECT_EQ(form.Control("ConnectServerPanel")->pos(), QPoint(20, 655));
    // All lamps lit and all dark are told apart.
    EXPECT_EQ(lamps[0].size(), QSize(51, 17));
    EXPECT_NE(lamps[0], lamps[7]);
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
    Dress("[LiveForm]\nBitBtnSplit16 = [002,005,241,048,100,100]\n[Shape]\nLiveShape = [0,0,10,10]\n");
    EXPECT_EQ(form.Control("BitBtnSplit16")->pos(), QPoint(923, 261));
    EXPECT_EQ(form.Control("LiveShape")->geometry(), QRect(7, 18, 874, 620));
    EXPECT_FALSE(form.Control("BitBtnConnect")->isHidden());
}

TEST_F(ViewerSkinTest, TheDefaultSkinFileIsWrittenOnceAndThenLeftToTheUser) {
    ASSERT_TRUE(WriteDefaultViewerSkin(folder.Path()));
    const IniFile written = IniFile::Load(folder.Path("LoadIconString.ini"));
    EXPECT_EQ(written.ReadString("LiveForm", "BitBtnSplit16"), "[002,005,241,048,923,261]");
    EXPECT_EQ(written.ReadString("LiveForm", "BitBtnClose"), "[244,003,603,091,908,655]");
    EXPECT_EQ(written.ReadString("ChannelStatus", "Rec"), "[268,098,285,115,000,000]");

    folder.Write("LoadIconString.ini", "[LiveForm]\nBitBtnConnect = [244,164,499,216,30,40]\n");
    ASSERT_TRUE(WriteDefaultViewerSkin(folder.Path()));
    Dress();
    EXPECT_EQ(form.Control("BitBtnConnect")->pos(), QPoint(30, 40));
}

}  // namespace
}  // namespace kelvo::test
