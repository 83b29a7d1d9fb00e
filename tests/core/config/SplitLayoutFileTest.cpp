#include "core/config/files/SplitLayoutFile.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

const QString kFile = "ScreenSplitSet.ini";
constexpr QSize kSmallArea(874, 620);
const QString kFreshList = "6x6:6 1x1:1 2x2:2 3x3:3 4x3 4x4:4 4x4:0 5x4 5x5 6x5 7x5";

class SplitLayoutFileTest : public testing::Test {
protected:
    // Each layout's name, with its kind unless it is free.
    QString Read(QSize area = kSmallArea, const SplitRules& rules = SplitRules::Recorder(36)) {
        EXPECT_TRUE(SplitLayoutFile(folder.Path(), rules).ReadScreenSplitSet(area, list));
        QStringList names;
        for (const SplitLayoutEntry& layout : list)
            names << layout.Name() +
                         (layout.Kind == SplitKind::Free ? "" : ":" + QString::number(int(layout.Kind)));
        return names.join(' ');
    }

    IniFile Ini() const { return IniFile::Load(folder.Path(kFile)); }
    void Set(const QString& section, const QString& key, const QString& value) {
        IniFile ini = Ini();
        ini.WriteString(section, key, value);
        folder.Write(kFile, ini.ToText());
    }

    TempFolder folder;
    const SplitLayoutFile file{folder.Path(), SplitRules::Recorder(36)};
    SplitLayoutList list;
};

TEST_F(SplitLayoutFileTest, AFreshFileHoldsTheGridsThatFit) {
    EXPECT_EQ(Read(), kFreshList);
    EXPECT_EQ(Ini().Sections().join(' '), "NowChannel 1x1 2x2 3x3 4x3 4x4 5x4 5x5 6x5 7x5 6x6 0x0");
    EXPECT_EQ(Ini().ReadInteger("0x0", "TurnNumber"), 3);
    const QString tour = Ini().ReadString("5x4", "TurnSet");
    EXPECT_TRUE(tour.size() == 80 && tour.startsWith("000102") && tour.endsWith("343500010203"));

    const QByteArray first = folder.Read(kFile);
    EXPECT_EQ(Read(), kFreshList);
    EXPECT_EQ(folder.Read(kFile), first);
}

TEST_F(SplitLayoutFileTest, ALayoutThatStopsFittingHandsItsButtonBack) {
    EXPECT_THAT(Read({1770, 932}).split(' '), testing::IsSupersetOf({"3x2", "5x3", "6x4", "7x4"}));
    Set("4x4", "NowEqualTag", "-1");
    Set("5x3", "NowEqualTag", "4");
    EXPECT_TRUE(Read({1770, 932}).contains("5x3:4"));
    EXPECT_TRUE(Read().contains("4x4:4"));
    EXPECT_EQ(Ini().ReadInteger("5x3", "NowEqualTag"), -1);
    EXPECT_EQ(Ini().ReadInteger("4x4", "NowEqualTag"), 4);
}

TEST_F(SplitLayoutFileTest, ADamagedSectionIsBuiltAnewAndCostsNoOther) {
    Read();
    Set("2x2", "TurnSet", "03020100");
    Set("axb", "TurnSet", "00");
    const std::pair<QString, QString> damages[] = {{"NowEqualTag", "three"}, {"EqualTag", ""},
                                                   {"TurnNumber", "41"},     {"TurnNumber", "0"},
                                                   {"TurnSet", "36"},        {"TurnSet", "-1"}};
    for (const auto& [key, value] : damages) {
        Set("3x3", key, value);
        Read();
        EXPECT_EQ(*LayoutOfKind(list, SplitKind::Split9),
                  (SplitLayoutEntry{SplitKind::Split9, 9, 3, 3, DefaultTurnSet(36, 9)}));
        EXPECT_EQ(LayoutOfKind(list, SplitKind::Split4)->Tour.TurnSet, "03020100");
    }
}

TEST_F(SplitLayoutFileTest, OnlyAFileForFewerChannelsIsRebuilt) {
    for (const auto& [channels, kept] : {std::pair("72", true), {"16", false}, {"many", false}}) {
        Read();
        Set("2x2", "TurnSet", "03020100");
        Set("NowChannel", "MaxChannel", channels);
        Read();
        EXPECT_EQ(LayoutOfKind(list, SplitKind::Split4)->Tour.TurnSet == "03020100", kept) << channels;
        EXPECT_EQ(Ini().ReadInteger("NowChannel", "MaxChannel"), 36);
    }
}

TEST_F(SplitLayoutFileTest, ASaveIntoAMissingFileKeepsTheTours) {
    Read();
    LayoutOfKind(list, SplitKind::Split1)->Tour = {2, "0705"};
    QFile::remove(folder.Path(kFile));
    ASSERT_TRUE(file.Save(list));
    EXPECT_TRUE(folder.Read(kFile).startsWith("[NowChannel]\r\nMaxChannel=36\r\n"));
    Read();
    EXPECT_EQ(LayoutOfKind(list, SplitKind::Split1)->Tour, (SplitTour{2, "0705"}));

    ASSERT_TRUE(file.ResetAndSave(list));
    EXPECT_EQ(Ini().ReadInteger("1x1", "TurnNumber"), 36);
    EXPECT_EQ(Ini().ReadInteger("4x4", "NowEqualTag"), 4);  // the second monitor's is 4 x 4 too
}

TEST_F(SplitLayoutFileTest, AnUnwritableFileStillGivesTheList) {
    QDir().mkpath(folder.Path(kFile));
    EXPECT_TRUE(file.ReadScreenSplitSet(kSmallArea, list).Message().startsWith("Unable to write to"));
    EXPECT_EQ(list.size(), 11u);
}

TEST_F(SplitLayoutFileTest, AVeryWideScreenLosesTheMostStretchedGrids) {
    const QStringList names = Read({3400, 900}, SplitRules::Recorder(72)).split(' ');
    EXPECT_EQ(names.size(), 25);  // 24, and the second monitor's
    EXPECT_THAT(names, testing::IsSupersetOf({"8x8", "6x6:6", "6x6:0", "2x1"}));
    EXPECT_FALSE(names.contains("12x4"));
}

TEST_F(SplitLayoutFileTest, TheClientHasItsOwnStandardLayouts) {
    EXPECT_THAT(Read(kSmallArea, SplitRules::Client(72)).split(' '),
                testing::UnorderedElementsAre("1x1:1", "2x2:2", "3x3:3", "4x3", "4x4:4", "6x6:6", "8x1:8",
                                              "13x1:13"));
    EXPECT_FALSE(Ini().HasSection("NowChannel"));
}

}  // namespace
}  // namespace kelvo::test
