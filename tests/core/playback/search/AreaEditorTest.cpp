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

TEST(AreaEditor, TheOnlyRectangleIsReplaced) {
    AreaEditor editor(AreaEditor::Style::Rectangle);
    Drag(editor, {10, 10}, {50, 50});
    Drag(editor, {301, 201}, {101, 51});
    EXPECT_THAT(editor.Settings().Areas, ElementsAre(AreaRect{101, 51, 301, 201}, AreaRect{}, AreaRect{}));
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
