#include "core/playback/search/AreaEditor.h"

namespace kelvo {
namespace {

using testing::ElementsAre;

void Drag(AreaEditor& editor, QPoint from, QPoint to) {
    editor.Press(from);
    editor.Move((from + to) / 2);
    editor.Release(to);
}

TEST(AreaEditor, AreasSnapStayInsideAndTheFourthReplacesTheThird) {
    AreaEditor editor(AreaEditor::Style::Areas);
    editor.SetCanvas({640, 480});
    Drag(editor, {50, 50}, {51, 51});
    EXPECT_FALSE(editor.IsComplete());

    Drag(editor, {101, 83}, {22, 41});
    Drag(editor, {600, 400}, {900, -30});
    Drag(editor, {0, 0}, {50, 50});
    Drag(editor, {200, 200}, {239, 239});
    EXPECT_THAT(editor.Settings().Areas, ElementsAre(AreaRect{10, 20, 52, 42}, AreaRect{300, 0, 320, 202},
                                                     AreaRect{100, 100, 120, 120}));
    editor.SelectAll();
    EXPECT_THAT(editor.Settings().Areas, ElementsAre(AreaRect{0, 0, 320, 240}, AreaRect{}, AreaRect{}));
}

TEST(AreaEditor, TheOnlyRectangleGoesToTheBlocksOfThePictureAndIsOutlinedThere) {
    const struct {
        QSize canvas, picture;
        QPoint from, to;
        AreaRect blocks;
    } cases[] = {
        {{560, 397}, {704, 480}, {100, 50}, {300, 200}, {31, 15, 94, 60}},
        {{560, 397}, {704, 480}, {300, 200}, {100, 50}, {31, 15, 94, 60}},
        {{560, 397}, {704, 480}, {100, 50}, {900, -30}, {31, 0, 175, 15}},  // to the last pixel
        {{560, 397}, {704, 480}, {0, 0}, {560, 397}, {0, 0, 176, 120}},     // the edge itself
        {{640, 360}, {1920, 1080}, {101, 51}, {301, 201}, {75, 38, 225, 150}},
        {{640, 360}, {1920, 1080}, {1, 1}, {3, 3}, {0, 0, 2, 2}},
        {{480, 360}, {}, {100, 100}, {200, 200}, {18, 16, 37, 33}},  // no stream: 360 x 240
    };
    for (const auto& test : cases) {
        AreaEditor editor(AreaEditor::Style::Rectangle);
        editor.SetCanvas(test.canvas);
        editor.SetPicture(test.picture);
        Drag(editor, {10, 10}, {50, 50});
        Drag(editor, test.from, test.to);
        EXPECT_EQ(editor.Blocks(), test.blocks) << &test - cases;
    }

    AreaEditor editor(AreaEditor::Style::Rectangle);
    editor.SetCanvas({560, 397});
    editor.SetPicture({704, 480});
    Drag(editor, {100, 50}, {300, 200});
    const OSDParam overlay = editor.Overlay();
    EXPECT_EQ(overlay.zoneGrid, QSize(704, 480));
    ASSERT_EQ(overlay.zones->size(), 1u);
    EXPECT_EQ(overlay.zones->front().Rect, (AreaRect{124, 60, 376, 240}));
    EXPECT_TRUE(editor.IsComplete());

    // A click at the origin draws nothing; one elsewhere an empty rectangle, which finds nothing.
    Drag(editor, {0, 0}, {0, 0});
    EXPECT_FALSE(editor.IsComplete());
    Drag(editor, {100, 50}, {100, 50});
    EXPECT_EQ(editor.Blocks(), (AreaRect{31, 15, 31, 15}));
    EXPECT_TRUE(editor.IsComplete());
    EXPECT_THAT(*editor.Overlay().zones, testing::IsEmpty());
}

TEST(AreaEditor, LinesTakeTurnsAndAClickTurnsTheirDirection) {
    AreaEditor editor(AreaEditor::Style::Areas);
    editor.SetType(DetectType::Counting);
    Drag(editor, {10, 10}, {21, 10});
    EXPECT_FALSE(editor.IsComplete());

    Drag(editor, {10, 10}, {100, 10});
    Drag(editor, {0, 100}, {100, 200});
    Drag(editor, {200, 10}, {200, 500});
    EXPECT_EQ(editor.Settings().Lines[0], (line_info{200, 10, 200, 240}));
    std::vector<int> directions;
    for (const QPoint click : {QPoint(50, 158), {50, 170}, {50, 150}, {50, 150}}) {
        Drag(editor, click, click);
        directions.push_back(editor.Settings().Lines[1].dir);
    }
    EXPECT_THAT(directions, ElementsAre(1, 1, -1, 0));
}

}  // namespace
}  // namespace kelvo
