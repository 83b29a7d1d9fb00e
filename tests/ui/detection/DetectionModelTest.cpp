#include "core/config/ActionTexts.h"
#include "ui/detection/model/DetectionTree.h"
#include "ui/detection/model/ShapeEditor.h"

namespace kelvo::test {
namespace {

using enum DetectType;

void Drag(ShapeEditor& editor, QPoint from, QPoint to) {
    editor.Press(Qt::LeftButton, from);
    editor.Move(to);
    editor.Release(Qt::LeftButton, to);
}

void RightClick(ShapeEditor& editor, QPoint point) {
    editor.Press(Qt::RightButton, point);
    editor.Release(Qt::RightButton, point);
}

TEST(ShapeEditor, SnapsAreasToTheGridAndKeepsThemInThePicture) {
    const std::pair<QPoint, AreaRect> cases[] = {
        {{60, 130}, {60, 100, 104, 132}},   {{102, 103}, {}},
        {{104, 100}, {100, 100, 108, 104}}, {{400, 300}, {100, 100, 320, 240}},
        {{-7, -70}, {0, 0, 104, 104}},
    };
    for (const auto& [end, area] : cases) {
        detect_info record{.Type = MissingObj};
        ShapeEditor editor(record);
        Drag(editor, {100, 100}, end);
        EXPECT_EQ(record.Areas[0], area) << end.x();
    }
}

TEST(ShapeEditor, FillsReplacesAndDeletesAreasApartFromTheSizeFilter) {
    detect_info record{.Type = ForeignObj};
    ShapeEditor editor(record);
    for (const int left : {20, 80, 140, 200})
        Drag(editor, {left, 20}, {left + 36, 56});
    EXPECT_EQ(record.Areas[2], (AreaRect{200, 20, 240, 60}));
    RightClick(editor, {25, 40});
    RightClick(editor, {79, 40});
    EXPECT_EQ(record.Areas[0].Left, 20);
    EXPECT_EQ(record.Areas[1], AreaRect{});
    EXPECT_EQ(editor.Overlay().zones->back().Colour, 0x0000FFU);

    editor.SetMode(ShapeEditor::Mode::SizeFilter);
    Drag(editor, {8, 8}, {16, 16});
    EXPECT_EQ(editor.Overlay().marker, (AreaRect{8, 8, 20, 20}));
    EXPECT_TRUE(editor.Overlay().zones->empty());

    editor.SelectAll();
    EXPECT_EQ(record.Areas, (std::array<AreaRect, 3>{AreaRect{0, 0, 320, 240}}));
    editor.ClearAreasAndLines();
    EXPECT_EQ(record, (detect_info{.Type = ForeignObj, .SizeFilter = {8, 8, 20, 20}}));
}

TEST(ShapeEditor, DrawsLinesInTurnAndTurnsOnlyBoundaries) {
    for (const DetectType type : {Boundary, Counting}) {
        detect_info record{.Type = type};
        ShapeEditor editor(record);
        Drag(editor, {10, 10}, {18, 18});
        EXPECT_TRUE(record.Lines[0].IsEmpty());
        Drag(editor, {10, 10}, {22, 10});
        Drag(editor, {200, 10}, {400, 300});
        Drag(editor, {0, 0}, {100, 100});
        EXPECT_EQ(record.Lines[0], (line_info{0, 0, 100, 100}));
        EXPECT_EQ(record.Lines[1], (line_info{200, 10, 320, 240}));

        RightClick(editor, {50, 61});
        for (const int direction : {1, -1, 0}) {
            RightClick(editor, {50, 58});
            EXPECT_EQ(record.Lines[0].dir, type == Boundary ? direction : 0);
        }
        EXPECT_EQ(editor.Overlay().linePairs->empty(), type == Boundary);
    }
}

// A camera, an attached channel, a disabled one and another camera.
CameraList Cameras() {
    CameraList cameras(4);
    for (sys_camera_set& camera : cameras) {
        camera.EnableCam = true;
        camera.Detections[Boundary] = {.Type = Boundary};
        camera.AlarmActions[0] = {{ActionType::SendMail, ""}};
    }
    cameras[1].CameraType = CameraKind::Attached;
    cameras[2].EnableCam = false;
    return cameras;
}

TEST(DetectionTree, SavesEveryKindOfChangeAndOnlyItsChannel) {
    const auto input = [](DetectionTree & tree) -> auto& {
        return *std::next(tree.Roots().back().nodes.begin());
    };
    const std::pair<int, std::function<void(DetectionTree&)>> edits[] = {
        {1, [&](DetectionTree& tree) { tree.Remove(input(tree)); }},
        {1, [&](DetectionTree& tree) { input(tree).record.Actions.clear(); }},
        {1,
         [](DetectionTree& tree) {
             tree.AddInput({1, 1});
         }},
        {3, [](DetectionTree& tree) { tree.Remove(tree.Roots()[1].nodes.front()); }},
    };
    for (const auto& [channel, edit] : edits) {
        DetectionTree tree(Cameras());
        EXPECT_FALSE(tree.IsModified());
        edit(tree);
        const auto changed = tree.ChangedChannels();
        ASSERT_EQ(changed.size(), 1U);
        EXPECT_EQ(changed.at(channel).detections.empty(), channel == 3);
        tree.MarkStored(changed);
        EXPECT_FALSE(tree.IsModified());
    }
}

// What the window added, changed or removed goes over what is stored by now; the rest stays as stored.
TEST(DetectionTree, ASaveTakesOnlyTheDetectionsAndInputsThatTheWindowChanged) {
    using Edit = std::function<void(ChannelDetections&)>;
    ChannelDetections base;
    base.detections[VideoLoss] = {.Type = VideoLoss, .Actions = {{ActionType::SendMail, ""}}};
    base.detections[Counting] = {.Type = Counting};
    base.alarmActions[0] = {{ActionType::SendMail, ""}};
    const struct {
        const char* name;
        Edit mine;
        Edit theirs;
        Edit expected;
    } cases[] = {
        {"each its own detection", [](auto& d) { d.detections[Counting].Sensitivity = 9; },
         [](auto& d) { d.detections.erase(VideoLoss), d.detections[Boundary] = {.Type = Boundary}; },
         [](auto& d) {
             d.detections[Counting].Sensitivity = 9, d.detections.erase(VideoLoss);
             d.detections[Boundary] = {.Type = Boundary};
         }},
        {"one removed here, changed there", [](auto& d) { d.detections.erase(Counting); },
         [](auto& d) { d.detections[Counting].Sensitivity = 3, d.alarmActions[1] = {}; },
         [](auto& d) { d.detections.erase(Counting), d.alarmActions[1] = {}; }},
        {"the same setting", [](auto& d) { d.detections[VideoLoss].Sensitivity = 1; },
         [](auto& d) { d.detections[VideoLoss].Sensitivity = 2; },
         [](auto& d) { d.detections[VideoLoss].Sensitivity = 1; }},
        {"two settings of one detection",
         [](auto& d) { d.detections[VideoLoss].Sensitivity = 1, d.detections[VideoLoss].Actions = {}; },
         [](auto& d) {
             d.detections[VideoLoss].Interval = 500;
             d.detections[VideoLoss].Actions[ActionType::PopUp] = "Ch=2";
         },
         [](auto& d) {
             d.detections[VideoLoss].Sensitivity = 1, d.detections[VideoLoss].Interval = 500;
             d.detections[VideoLoss].Actions = {{ActionType::PopUp, "Ch=2"}};
         }},
        {"two actions of one input", [](auto& d) { d.alarmActions[0][ActionType::PopUp] = "Ch=1"; },
         [](auto& d) { d.alarmActions[0][ActionType::SendMail] = "to=b"; },
         [](auto& d) {
             d.alarmActions[0] = {{ActionType::SendMail, "to=b"}, {ActionType::PopUp, "Ch=1"}};
         }},
        {"inputs",
         [](auto& d) {
             d.alarmActions[2] = {{ActionType::PopUp, "Ch=1"}};
         },
         [](auto& d) { d.alarmActions[0][ActionType::PopUp] = "Ch=2"; },
         [](auto& d) {
             d.alarmActions[2] = {{ActionType::PopUp, "Ch=1"}};
             d.alarmActions[0][ActionType::PopUp] = "Ch=2";
         }},
    };
    for (const auto& [name, mine, theirs, expected] : cases) {
        ChannelDetections edited = base, stored = base, wanted = base;
        mine(edited);
        theirs(stored);
        expected(wanted);
        EXPECT_TRUE(MergedDetections(base, edited, stored) == wanted) << name;
    }
}

TEST(DetectionTree, OffersWhatIsStillFree) {
    DetectionTree tree(Cameras());
    DetectionTree::Root& root = tree.Roots().front();
    QStringList inputs;
    for (const AlarmInput& input : tree.FreeInputs([](int channel) { return channel < 3 ? 2 : 0; }))
        inputs << input.Caption();
    EXPECT_EQ(inputs, (QStringList{"Ch 1 - DI1", "Ch 2 - DI1"}));

    const Features client{.detectorSetup = true};
    EXPECT_EQ(tree.AddDetection(root, ForeignObj).record.Areas[0], (AreaRect{0, 0, 320, 240}));
    EXPECT_EQ(tree.AddableKinds(root, client),
              (std::vector{NormalMotion, MissingObj, LossFocus, Occlusion, Redirection, VideoLoss}));
    tree.Remove(tree.Roots()[1].nodes.front());
    EXPECT_EQ(std::ranges::count(tree.AddableKinds(root, client), Counting), 1);

    tree.AddFromCamera(root, {.Type = VideoLoss, .FromDevice = true});
    EXPECT_EQ(tree.AddableKinds(root, {}), std::vector{VideoLoss});
    tree.AddDetection(root, VideoLoss);
    EXPECT_TRUE(tree.AddableKinds(root, {}).empty());
}

TEST(ActionTexts, ReadBrokenTextsAndWriteSoundOnes) {
    const auto sound = [](const QString& text) {
        return SoundAction::Parse(text, SoundKind::Buzzer).ToText();
    };
    EXPECT_EQ(sound("Life=-3&Method=1&File=/a&b=%1.wav"), "Life=-3&Method=1&File=/a&b=%1.wav");
    EXPECT_EQ(sound("File=/Life=9"), "Life=0&Method=0&File=/Life=9");
    EXPECT_EQ(PopUpAction::Parse("", 0).ToText(), "Ch=1&Life=0");
    EXPECT_EQ(PopUpAction::Parse("Ch=0&Life=7", 0).channel, -1);
    EXPECT_EQ(PresetAction::Parse("Ch=2&Start=12:Door;Ch=3&Start=4").ToText(), "Ch=2&Start=12:Door;");
    const PresetAction hostile{{{0, "1:a;Ch=5&Start=9;"}}};
    EXPECT_EQ(PresetAction::Parse(hostile.ToText()).items.size(), 1U);
}

}  // namespace
}  // namespace kelvo::test
