#include "ui/live/panes/Pager.h"

#include "ui/live/panes/PaneLayout.h"

namespace kelvo {
namespace {

using testing::ElementsAre;

TEST(PaneLayoutTest, GridsTruncateAndTheLargePanesLieOnQuarters) {
    const auto grid = PaneRects({SplitKind::Split9, 6, 3, 2}, {1001, 600});
    ASSERT_EQ(grid.size(), 6);
    EXPECT_EQ(grid[5], QRect(666, 300, 333, 300));

    const auto eight = PaneRects({SplitKind::Split8, 8, 8, 1}, {1002, 750});
    ASSERT_EQ(eight.size(), 8);
    EXPECT_EQ(eight[0], QRect(0, 0, 750, 561));
    EXPECT_EQ(eight[1], QRect(750, 0, 252, 187));
    EXPECT_EQ(eight[7], QRect(0, 561, 250, 189));

    const auto thirteen = PaneRects({SplitKind::Split13, 13, 13, 1}, {1000, 750});
    ASSERT_EQ(thirteen.size(), 13);
    EXPECT_EQ(thirteen[0], QRect(250, 187, 500, 374));
    EXPECT_EQ(thirteen[12], QRect(750, 561, 250, 189));
}

TEST(PagerTest, EachLayoutKeepsItsPageAndASwapChangesOnlyThatPage) {
    Pager pager;
    pager.SetLayouts(
        {{SplitKind::Split1, 1, 1, 1, {3, "000102"}}, {SplitKind::Split4, 2, 2, 1, {3, "001110110010"}}});
    pager.Choose(SplitKind::Split4);
    EXPECT_THAT(pager.Page(), ElementsAre(0, 11));
    pager.Choose(SplitKind::Split4);
    pager.Swap(10, 11);
    EXPECT_EQ(pager.Layout()->Tour.TurnSet, "001111100010");

    pager.Choose(SplitKind::Split1);
    pager.TurnAll();
    EXPECT_THAT(pager.Page(), ElementsAre(1));
    pager.Choose(SplitKind::Split4);
    EXPECT_THAT(pager.Page(), ElementsAre(0, 10));
    pager.Choose(SplitKind::Split4);
    EXPECT_EQ(pager.PageNumber(), 0);
}

TEST(PagerTest, AnUnusableLayoutHasNothingToShow) {
    const SplitLayoutList lists[] = {
        {},
        {{SplitKind::Split1, 1, 0, 0, {1, "00"}}},
        {{SplitKind::Split1, 1, 1, 1, {0, ""}}},
        {{SplitKind::Split1, 4, 2, 2, {2, "0001"}}},
    };
    for (const SplitLayoutList& list : lists) {
        Pager pager;
        pager.SetLayouts(list);
        pager.Choose(SplitKind::Split1);
        pager.TurnAll();
        pager.Swap(0, 1);
        EXPECT_THAT(pager.Page(), ElementsAre());
    }
}

}  // namespace
}  // namespace kelvo
