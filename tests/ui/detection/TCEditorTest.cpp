#include <QLineEdit>
#include <QTableWidget>

#include "core/site/PtzRouting.h"
#include "tests/ui/detection/DetectionFixture.h"
#include "ui/detection/ptz/TTCEditor.h"

namespace kelvo::test {
namespace {

constexpr int kUpRow = 1;
constexpr int kFirstCustomRow = 19;

class TCEditor : public DetectionFixture {
protected:
    TCEditor() {
        boxes.answer = QMessageBox::Ok;
        editor.show();
    }

    void Add(const QString& button, const QString& name) {
        Answer(editor, button,
               [&](QWidget& prompt) { Find<QLineEdit>(prompt, "EditNewName")->setText(name); });
    }

    // Leaves the cell's editor open.
    QWidget* Type(int row, int column, const QString& text) {
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* cell = grid->indexWidget(grid->currentIndex());
        QTest::keyClicks(cell, text);
        return cell;
    }

    PtzCommandSet Saved() {
        Click(editor, "BtnOK");
        EXPECT_TRUE(WaitFor([&] { return editor.isHidden(); }));
        return LoadTCConfig(folder.Path());
    }

    TTCEditor editor{site->Settings(), Live().Camera(0)};
    QTableWidget* grid = Find<QTableWidget>(editor, "StringGridTC");
};

TEST_F(TCEditor, ACommandReachesTheCameraFromTestAndOnceSaved) {
    Add("BtnAdd", "Dome");
    Type(kUpRow, 0, "FF 01 00 08 00 3F 48");
    Click(editor, "BtnTest");
    Screenshot(editor, "TCEditor");
    QTest::keyClick(Type(kUpRow + 1, 0, "AA"), Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(Saved().TCList.at(0).Commands.join(""), "FF 01 00 08 00 3F 48");

    SendPtzOperation(Live().Camera(0), {.UsePTZ = true, .PTZType = 1}, *site->Settings().PtzCommands(),
                     PtzOperation::Up);
    ASSERT_TRUE(WaitFor([&] { return Simulated(0)->Received<optolink::PtzCommand>().size() == 2; }));
    for (const optolink::PtzCommand& command : Simulated(0)->Received<optolink::PtzCommand>())
        EXPECT_EQ(command.bytes.toHex(), "ff010008003f48");
}

TEST_F(TCEditor, CommandsFollowTheirActionsAndGroups) {
    Add("BtnAdd", "Old");
    Add("BtnAdd", "HOME");
    for (int row = kFirstCustomRow; const QString name : {"A1", "B2", "C3"}) {
        Add("BtnAddAction", name);
        Type(row++, 1, name);
    }
    for (const char* button : {"BtnMoveDown", "BtnMoveUp", "BtnMoveUp", "BtnMoveUp"})
        Click(editor, button);
    grid->setCurrentCell(kFirstCustomRow + 1, 0);
    Click(editor, "BtnDelAction");
    Click(editor, "BtnDel");

    const PtzCommandSet saved = Saved();
    EXPECT_EQ(saved.CustomActions, (QStringList{"C3", "B2"}));
    ASSERT_EQ(saved.TCList.size(), 1U);
    EXPECT_EQ(saved.TCList[0].Commands.mid(kFirstCustomRow), saved.CustomActions);
    EXPECT_EQ(boxes.texts.last(), "It will delete commands group \"Old\". Are you sure?");
}

TEST_F(TCEditor, RefusesBadNamesAndCancelLeavesTheFile) {
    const QByteArray before = folder.Read("PTZ_TC_Config.ini");
    Add("BtnAdd", "Dome");
    for (const auto& [button, name] : {std::pair{"BtnAddAction", "home"},
                                       {"BtnAddAction", "a=b"},
                                       {"BtnAddAction", " Wipe"},
                                       {"BtnAdd", "a]"},
                                       {"BtnAdd", "custom tc"},
                                       {"BtnAdd", "Dome "}})
        Add(button, name);
    Click(editor, "BtnDelAction");
    EXPECT_EQ(boxes.texts.size(), 7);
    EXPECT_EQ(boxes.texts.first(), "The name already exists.");
    EXPECT_EQ(QSize(grid->columnCount(), grid->rowCount()), QSize(1, kFirstCustomRow));

    Click(editor, "BtnCancel");
    EXPECT_EQ(folder.Read("PTZ_TC_Config.ini"), before);
    EXPECT_TRUE(site->Settings().PtzCommands()->TCList.empty());
}

}  // namespace
}  // namespace kelvo::test
