#include <QTest>
#include <QtWidgets>

#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/TDoing.h"
#include "ui/widgets/TVirtualKeyBoard.h"
#include "ui/widgets/Translation.h"

namespace kelvo::test {
namespace {

TEST(FlatButton, ShowsTheFaceOfItsStateWithoutTheKeyColour) {
    const QColor faces[] = {Qt::red, Qt::green, Qt::blue, Qt::gray};
    QImage strip(160, 40, QImage::Format_RGB888);
    strip.fill(Qt::magenta);
    for (int face = 0; face < 4; ++face)
        QPainter(&strip).fillRect(face * 40 + 5, 5, 30, 30, faces[face]);

    QWidget window;
    window.setPalette(QPalette(Qt::white, Qt::white));
    TFlatSpeedBtn button("Record", &window);
    button.SetNumGlyph(7);
    button.SetGlyph(strip);
    window.show();
    const auto colourAt = [&](int x, int y) { return window.grab().toImage().pixelColor(x, y); };

    EXPECT_EQ(button.size(), QSize(40, 40));
    EXPECT_EQ(colourAt(2, 2), Qt::white);
    button.setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_EQ(colourAt(20, 20), Qt::red);
    button.setAttribute(Qt::WA_UnderMouse);
    EXPECT_EQ(colourAt(20, 20), Qt::blue);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(colourAt(20, 20), Qt::green);
    QTest::mouseRelease(&button, Qt::LeftButton);
    button.SetDown(true);
    EXPECT_EQ(colourAt(20, 20), Qt::green);
    button.setEnabled(false);
    EXPECT_EQ(colourAt(20, 20), Qt::gray);
}

TEST(Keyboard, TypesAtTheCaretAndEnterClicksTheDefaultButton) {
    QLineEdit edit("abc");
    QPushButton ok;
    ok.setCheckable(true);
    TVirtualKeyBoard keyboard;
    keyboard.Toggle({900, 700});
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(keyboard.geometry()));
    keyboard.SetTarget(&edit);
    keyboard.SetDefaultButton(&ok);
    edit.setCursorPosition(1);

    for (const char* key : {"x", "y", "<=", "Caps", "q", "1", "Caps", "Space Bar", "q"})
        Click(keyboard, QString("Key ") + key);
    Screenshot(keyboard, "keyboard");
    EXPECT_EQ(edit.text(), "axQ1 qbc");

    Click(keyboard, "Key Enter");
    EXPECT_TRUE(ok.isChecked());
    EXPECT_FALSE(keyboard.isVisible());
}

TEST(BusyBox, CountsDotsAndClosesOnlyAsItsModeSays) {
    TDoing box;
    const QLabel* label = Find<QLabel>(box, "Label1");
    box.show();
    for (int step = 0; step < 10; ++step)
        box.Step();
    Screenshot(box, "busy");
    EXPECT_EQ(label->text(), "Loading ... ..........");
    box.Step();
    EXPECT_EQ(label->text(), "Loading ... .");
    Click(&box);
    EXPECT_TRUE(box.isVisible());

    box.SetText("Saved", "Info", TDoing::Mode::ClosesOnClick);
    Click(&box);
    EXPECT_FALSE(box.isVisible());

    box.ShowNotice("Changed", "Warning", std::chrono::seconds(1));
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(WaitFor([&] { return !box.isVisible(); }));
}

TEST(Translation, ReachesCaptionsHeadingsAndItemsAndCanChangeBack) {
    QWidget window;
    window.setWindowTitle("Log File");
    QPushButton button("Motion && Event", &window);
    QComboBox combo(&window);
    combo.addItems({"Upper Left", "Other"});
    combo.setCurrentIndex(1);
    QTableWidget grid(0, 1, &window);
    grid.setHorizontalHeaderLabels({"Start Date"});
    QListWidget list(&window);
    list.addItem("    Motion Area 1");
    auto* named = Named<QCheckBox>("CheckBox8", "Original", &window);

    InstallLanguage(LoadStringToTranslate({{"Log_File", "Protokoll"},
                                           {"Motion_&_Event", "Bewegung & Alarm"},
                                           {"Upper Left", "Oben links"},
                                           {"Start_Date", "Beginn"},
                                           {"____Motion_Area_1", "Bereich 1"},
                                           {"Save", "Speichern"}}));
    TranslateFormCaptions(&window);
    SetHint(&button, Text::Save);
    const NamedHint hints[] = {{"Absent", Text::Save}, {"CheckBox8", Text::Save}};
    SetTranslatedHints(&window, hints);
    EXPECT_EQ(window.windowTitle(), "Protokoll");
    EXPECT_EQ(button.text(), "Bewegung && Alarm");
    EXPECT_EQ(button.toolTip(), "Speichern");
    EXPECT_EQ(named->toolTip(), "Speichern");
    EXPECT_EQ(named->accessibleName(), "Speichern");
    EXPECT_EQ(combo.itemText(0), "Oben links");
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Beginn");
    EXPECT_EQ(list.item(0)->text(), "    Bereich 1");

    InstallLanguage({});
    TranslateControl(&button);
    EXPECT_EQ(button.text(), "Motion && Event");
}

// A notice that comes while the program runs stays above the program's window in front, not above the
// operator's other programs.
TEST(Dialogs, APostedBoxBelongsToTheWindowInFront) {
    QWidget front;
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    PostMessage(nullptr, Text::Warning, "The disk is full.");
    PostWarning(nullptr, "Warning", "The camera is gone.", Qt::ApplicationModal);
    const auto boxes = QApplication::topLevelWidgets();
    int posted = 0;
    for (QWidget* widget : boxes) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible())
            continue;
        ++posted;
        EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << box->text().toStdString();
        EXPECT_EQ(box->windowHandle()->transientParent(), front.windowHandle());
        box->close();
    }
    EXPECT_EQ(posted, 2);
}

// A notice of the live window that comes while another of the program's windows is in front.
TEST(Dialogs, ANoticeBelongsToTheWindowInFrontAndFloatsOverNoOtherProgram) {
    QWidget live;
    TDoing notice(&live);
    QWidget front;
    live.show();
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    notice.ShowNotice("Map Setup Changed By Remote", "Warning", 1s);
    ASSERT_TRUE(notice.isVisible());
    EXPECT_FALSE(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(notice.windowHandle()->transientParent(), front.windowHandle());
}

TEST(Dialogs, HoldOffAutoLogoutAndSurviveTheLossOfTheirParent) {
    auto* parent = new QWidget;
    QTimer::singleShot(0, [&] {
        Screenshot(*QApplication::activeModalWidget(), "question");
        EXPECT_FALSE(AutoLogoutAllowed());
        delete parent;
    });
    EXPECT_FALSE(AskYesNo(parent, Text::Warning, UiText(Text::AreYouSureToExit)));
    EXPECT_TRUE(AutoLogoutAllowed());

    const BoxAnswerer user(QMessageBox::Yes);
    EXPECT_TRUE(AskYesNo(nullptr, Text::Question, "Really?"));
    EXPECT_EQ(user.texts, QStringList{"Really?"});
}

// Nobody at the console: each box gets the answer that changes nothing, and what asked goes on from it.
TEST(Dialogs, AStandingBoxIsAnsweredAsNobodyThereWould) {
    const struct {
        QMessageBox::StandardButtons buttons;
        int answer;
    } cases[] = {{QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No},
                 {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
                 {QMessageBox::Ok, QMessageBox::Ok}};
    EXPECT_FALSE(AnswerStandingDialog());
    for (const auto& [buttons, expected] : cases) {
        SCOPED_TRACE(int(buttons));
        QMessageBox box(QMessageBox::Question, "Question", "Save them?", buttons);
        QTimer::singleShot(0, [] { EXPECT_TRUE(AnswerStandingDialog()); });
        EXPECT_EQ(box.exec(), expected);
    }

    // A window under its own question: the question first, then the window as Cancel.
    QDialog window;
    QStringList answers;
    QObject::connect(&window, &QDialog::finished,
                     [&](int result) { answers << QString("window %1").arg(result); });
    QTimer::singleShot(0, [&] {
        QMessageBox question(QMessageBox::Question, "Question", "Add it?", QMessageBox::Yes | QMessageBox::No,
                             &window);
        QTimer::singleShot(0, [] { AnswerStandingDialog(); });
        answers << QString("question %1").arg(question.exec());
        QTimer::singleShot(0, [] { AnswerStandingDialog(); });
    });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(answers, QStringList({QString("question %1").arg(QMessageBox::No), "window 0"}));
    EXPECT_TRUE(AutoLogoutAllowed());
}

// Enter confirms, except where the question comes before something is deleted.
TEST(Keys, EnterAnswersAQuestionAsItsDefaultSays) {
    const auto pressEnter = [] {
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    };
    pressEnter();
    EXPECT_TRUE(AskYesNo(nullptr, Text::Question, "Save?"));
    pressEnter();
    EXPECT_FALSE(AskYesNo(nullptr, Text::Warning, "Delete?", EnterAnswers::No));
    pressEnter();
    EXPECT_FALSE(AskOkCancel(nullptr, Text::Warning, "Delete?", EnterAnswers::No));
}

TEST(Keys, EscapeThatNoControlTakesPressesTheWindowsButton) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* close = new QPushButton("Close", &window);
    int clicks = 0;
    QObject::connect(close, &QPushButton::clicked, [&] { ++clicks; });
    PressOnEscape(&window, close);
    window.show();

    QTest::keyClick(edit, Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return clicks == 1; }));
    close->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kelvo::test
