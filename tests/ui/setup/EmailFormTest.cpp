#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QXmlStreamReader>

#include "core/local/mail/MailComposer.h"
#include "core/mail/EmailStream.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "ui/setup/mail/TEmailPropertyForm.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;

class EmailForm : public testing::Test {
protected:
    EmailForm() { skin.ApplySkinToAllForms(); }

    void Open() {
        form.SetSettings(settings);
        form.show();
        QCoreApplication::processEvents();
    }
    void Type(const char* edit, const QString& text) { Find<QLineEdit>(form, edit)->setText(text); }

    TempFolder folder;
    Skin skin{folder.Path(), {1024, 768}};
    system_configure settings;
    TEmailPropertyForm form;
    BoxAnswerer boxes;
};

TEST_F(EmailForm, TabGoesAsTheControlsStand) {
    Open();
    EXPECT_THAT(TabOrder(form),
                ElementsAre("LabeledEditServerHost", "LabeledEditPort", "CheckSSL", "CheckVerify",
                            "CheckSendMailList", "AddSendList", "DelSendList", "LabeledEditFrom",
                            "LabeledEditTo", "LabeledEditSubject", "MemoContent", "ComboSendInterval",
                            "CheckAttachImage", "BitBtnTest", "EmailBtnOk", "EmailBtnCancel"));
}

TEST_F(EmailForm, EditsTheMailList) {
    const contact_property ann{"v@x.org", "ann@x.org", "Door", "Look!", false, 45, false};
    settings.ContactList = {ann, {.To = "ben@x.org"}};
    settings.SMTPServerHost = "mail.example.org";
    Open();
    auto* list = Find<QListWidget>(form, "CheckSendMailList");

    Type("LabeledEditTo", "cy@x.org;di@x.org");
    Click(form, "AddSendList");
    EXPECT_EQ(list->currentItem()->text(), "3 - cy");
    Screenshot(form, "EmailProperty");

    list->setCurrentRow(1);
    Click(form, "DelSendList");
    EXPECT_EQ(list->currentRow(), 0);
    Type("LabeledEditTo", "anna@x.org");
    EXPECT_EQ(list->item(0)->text(), "1 - anna");
    list->item(1)->setCheckState(Qt::Unchecked);

    form.StoreInto(settings);
    contact_property anna = ann;
    anna.To = "anna@x.org";
    EXPECT_THAT(settings.ContactList, ElementsAre(anna, contact_property{"Kelvo Vault", "cy@x.org,di@x.org",
                                                                         "Event", "", true, 30, false}));
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// The list as the recorder saves it, and the mails that its composer makes of it for one event.
class SavedEmailList : public EmailForm {
protected:
    SavedEmailList() {
        settings.UseEmail = true;
        settings.SMTPServerHost = "127.0.0.1";
    }

    // What OK and Save write.
    void Save() {
        Click(form, "EmailBtnOk");
        ASSERT_FALSE(form.isVisible());
        ASSERT_TRUE(recorder.Store().SaveSystemConfig([&](system_configure& system) {
            form.StoreInto(system);
            system.UseEmail = true;
        }));
    }

    // The To of each row of EMailList.xml.
    QStringList SavedTo() const {
        QXmlStreamReader file(recorder.folder.Read("EMailList.xml"));
        QStringList to;
        while (!file.atEnd()) {
            if (file.readNext() == QXmlStreamReader::StartElement && file.name() == u"ROW")
                to << file.attributes().value("To").toString();
        }
        return to;
    }

    // "Subject: to", and " +picture" for a recipient who waits for the picture.
    QStringList EventMails() {
        EXPECT_TRUE(recorder.Store().Load());
        MailQueue queue(clock);
        MailComposer composer(recorder.Store(), recorder.site->Storage(), queue);
        composer.Request(0, clock.Now(), "Motion");
        QStringList mails;
        for (int pass = 0; pass <= MailComposer::kSnapshotAttempts; ++pass) {
            composer.ComposeEventMails();
            while (!queue.IsEmpty()) {
                queue.WriteJob([&](QByteArray block) {
                    QBuffer input(&block);
                    input.open(QIODevice::ReadOnly);
                    const Mail mail = EmailStream::Read(input).value_or(Mail());
                    mails << mail.subject.section(" - ", 0, 0) + ": " + mail.to +
                                 (pass > 0 ? " +picture" : "");
                    return true;
                });
            }
        }
        return mails;
    }

    QListWidget* List() { return Find<QListWidget>(form, "CheckSendMailList"); }
    QLineEdit* To() { return Find<QLineEdit>(form, "LabeledEditTo"); }

    FakeClock clock;
    TestRecorder recorder{clock};
};

// The guard is typed into the boss's entry, and the guard's own entry switched off (Space on its row), on
// again or deleted, before or after. The entry holds what was typed, and whatever the order, each event
// reaches each mailbox once, with the picture where an entry that names it asks for it; the window says
// which entry mails what the selected one names.
TEST_F(SavedEmailList, AMailboxMovedToAnotherEntryGetsItsMailWhateverTheOrderOfTheClicks) {
    const QString both = "Two: boss@x.org, guard@x.org";
    const QString told = "Entry 1 mails guard@x.org, so this entry's mail goes without it.";
    const struct {
        bool guardPicture, bossPicture;
        QStringList steps;
        QStringList mails;
        QString told;  // with the boss's entry selected at the end
    } cases[] = {
        {true, true, {"type"}, {"One: guard@x.org +picture", "Two: boss@x.org +picture"}, told},
        {true, true, {"type", "off"}, {both + " +picture"}, ""},
        {true, true, {"off", "type"}, {both + " +picture"}, ""},
        {true, true, {"type", "delete"}, {both + " +picture"}, ""},
        {true, true, {"delete", "type"}, {both + " +picture"}, ""},
        {true, true, {"type", "off", "on"}, {"One: guard@x.org +picture", "Two: boss@x.org +picture"}, told},
        {true, true, {"off", "type", "on"}, {"One: guard@x.org +picture", "Two: boss@x.org +picture"}, told},
        {false, true, {"type"}, {both + " +picture"}, ""},
        {true, false, {"type"}, {"Two: boss@x.org", "One: guard@x.org +picture"}, told},
        {true, false, {"type", "delete"}, {both}, ""},
        {false, false, {"type"}, {"One: guard@x.org", "Two: boss@x.org"}, told},
        {false, false, {"type", "off"}, {both}, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE((test.steps.join(", ") + (test.guardPicture ? " guard+" : " guard") +
                      (test.bossPicture ? " boss+" : " boss"))
                         .toStdString());
        settings.ContactList = {
            {"v@x.org", "guard@x.org", "One", "", test.guardPicture, 60, true},
            {"v@x.org", "boss@x.org", "Two", "", test.bossPicture, 60, true},
        };
        Open();
        for (const QString& step : test.steps) {
            const int boss = List()->count() - 1;
            if (step == "type") {
                List()->setCurrentRow(boss);
                test::Type(To(), "boss@x.org, guard@x.org", Qt::Key_Tab);
            } else if (step == "delete") {
                List()->setCurrentRow(0);
                Click(form, "DelSendList");
            } else {
                List()->setFocus();
                List()->setCurrentRow(0);
                QTest::keyClick(List(), Qt::Key_Space);
                ASSERT_EQ(List()->item(0)->checkState(), step == "on" ? Qt::Checked : Qt::Unchecked);
            }
        }
        List()->setCurrentRow(List()->count() - 1);
        Screenshot(form,
                   "EmailProperty-" + test.steps.join('-') + (test.guardPicture ? "-guard+" : "-guard"));
        Save();
        EXPECT_EQ(SavedTo().last(), "boss@x.org, guard@x.org");
        EXPECT_EQ(EventMails(), test.mails);
        EXPECT_EQ(Find<QLabel>(form, "StaticMailedElsewhere")->text(), test.told);
    }
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// A To typed over reads as made in the list as it is typed, and + leaves it made, whether or not the field
// was left and however: + adds what the fields show beside it, and the mailbox that it replaced gets no
// more mail.
TEST_F(SavedEmailList, AnEditThatTheListShowsAsMadeStaysMadeAtThePlus) {
    const struct {
        const char* how;
        std::function<void()> leave;
    } leaves[] = {
        {"not left", [] {}},
        {"click into Subject", [&] { Click(form, "LabeledEditSubject"); }},
        {"Tab", [&] { QTest::keyClick(To(), Qt::Key_Tab); }},
        {"Return", [&] { QTest::keyClick(To(), Qt::Key_Return); }},
    };
    for (const auto& [how, leave] : leaves) {
        SCOPED_TRACE(how);
        settings.ContactList = {{.To = "guard@x.org", .Subject = "One", .ListEnable = true},
                                {.To = "boss@x.org", .Subject = "Two", .ListEnable = true},
                                {.To = "ops@x.org", .Subject = "Three", .ListEnable = true}};
        Open();
        List()->setCurrentRow(2);
        test::Type(To(), "ops2@x.org", Qt::Key_End);
        EXPECT_EQ(List()->item(2)->text(), "3 - ops2");
        leave();
        Click(form, "AddSendList");
        EXPECT_EQ(List()->item(2)->text(), "3 - ops2");
        EXPECT_EQ(List()->item(3)->text(), "4 - ops2");
        if (how == leaves[0].how)
            Screenshot(form, "EmailProperty-plus-after-typing-over");
        Save();
        EXPECT_THAT(SavedTo(), ElementsAre("guard@x.org", "boss@x.org", "ops2@x.org", "ops2@x.org"));
        EXPECT_THAT(EventMails(), ElementsAre("One: guard@x.org", "Two: boss@x.org", "Three: ops2@x.org"));
    }
}

// A click into the list below its rows, or a Ctrl+click on the selected row, keeps the entry selected: the
// fields go on editing the guard's entry, now the boss's.
TEST_F(SavedEmailList, AClickBesideTheRowsKeepsTheEntryThatTheFieldsEdit) {
    for (const bool onTheRow : {false, true}) {
        SCOPED_TRACE(onTheRow ? "Ctrl+click on the row" : "click below the rows");
        settings.ContactList = {{.To = "guard@x.org", .ListEnable = true}};
        Open();
        List()->setCurrentRow(0);
        test::Type(To(), "boss@x.org", Qt::Key_End);
        const QPoint at = onTheRow ? List()->visualItemRect(List()->item(0)).center()
                                   : QPoint(20, List()->viewport()->height() - 5);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, onTheRow ? Qt::ControlModifier : Qt::NoModifier,
                          at);
        EXPECT_TRUE(List()->item(0)->isSelected());
        test::Type(Find<QLineEdit>(form, "LabeledEditSubject"), "Gate", Qt::Key_End);
        Save();
        EXPECT_THAT(SavedTo(), ElementsAre("boss@x.org"));
        EXPECT_EQ(recorder.Store().System()->ContactList.at(0).Subject, "Gate");
    }
}

// An entry switched off mails nobody, so it is told of no other entry that mails its mailboxes.
TEST_F(EmailForm, AnEntrySwitchedOffIsToldOfNoOtherThatMailsForIt) {
    const QString told = "Entry %1 mails guard@x.org, so this entry's mail goes without it.";
    const struct {
        bool guardOn, bothOn;
        int selected;
        QString told;
    } cases[] = {
        {true, true, 1, told.arg(1)}, {false, true, 0, ""}, {true, false, 1, ""},
        {false, true, 1, ""},         {true, true, 0, ""},
    };
    for (const auto& [guardOn, bothOn, selected, expected] : cases) {
        SCOPED_TRACE(selected);
        settings.ContactList = {{.To = "guard@x.org", .ListEnable = guardOn},
                                {.To = "boss@x.org, guard@x.org", .ListEnable = bothOn}};
        Open();
        Find<QListWidget>(form, "CheckSendMailList")->setCurrentRow(selected);
        EXPECT_EQ(Find<QLabel>(form, "StaticMailedElsewhere")->text(), expected);
        if (!guardOn && selected == 0)
            Screenshot(form, "EmailProperty-entry-off");
        form.close();
    }
}

// From an empty list, + before each To: the entry that + added and selected takes what is typed into it,
// whether it is typed over the address that + copied or typed after clearing it, and keeps it at the next +.
class PlusFirst : public SavedEmailList, public testing::WithParamInterface<bool> {};

TEST_P(PlusFirst, EachEntryKeepsWhatIsTypedIntoIt) {
    const bool typedOver = GetParam();
    Open();
    Click(form, "AddSendList");
    EXPECT_THAT(boxes.texts, ElementsAre("Invalid email address, please check the To field."));
    test::Type(To(), "guard@x.org", Qt::Key_End);
    Click(form, "AddSendList");
    EXPECT_EQ(List()->item(1)->text(), "2 - guard");
    if (!typedOver) {
        for (qsizetype letter = To()->text().size(); letter > 0; --letter)
            QTest::keyClick(To(), Qt::Key_Backspace);
    }
    test::Type(To(), "boss@x.org", Qt::Key_End);
    test::Type(Find<QLineEdit>(form, "LabeledEditSubject"), "Boss", Qt::Key_Tab);
    EXPECT_EQ(List()->item(0)->text(), "1 - guard");
    EXPECT_EQ(List()->item(1)->text(), "2 - boss");
    Save();
    EXPECT_THAT(SavedTo(), ElementsAre("guard@x.org", "boss@x.org"));
    EXPECT_EQ(recorder.Store().System()->ContactList[0].Subject, "Event");
    EXPECT_EQ(recorder.Store().System()->ContactList[1].Subject, "Boss");
    EXPECT_THAT(boxes.texts, ElementsAre("Invalid email address, please check the To field."));
}

INSTANTIATE_TEST_SUITE_P(TypedOverOrCleared, PlusFirst, testing::Bool());

TEST_F(EmailForm, HandsBackTheNoticesThatItDoesNotShow) {
    settings.RebootNotify = true;
    settings.EventNotify = false;
    settings.UserID = "site-7";
    Open();
    EXPECT_FALSE(Find(form, "GroupOption")->isVisible());

    system_configure stored;
    form.StoreInto(stored);
    EXPECT_TRUE(stored.RebootNotify);
    EXPECT_FALSE(stored.EventNotify);
    EXPECT_EQ(stored.UserID, "site-7");
}

TEST_F(EmailForm, TheTestTicksWhatIsMissingAndThenSends) {
    const SmtpServer server({"login"});
    settings.Port = server.Port();
    settings.SMTPAccount = "ann";
    settings.SMTPPassword = "secret";
    Open();
    const auto test = [&] {
        boxes.texts.clear();
        Click(form, "BitBtnTest");
        EXPECT_FALSE(Find(form, "EmailBtnOk")->isEnabled());
        EXPECT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
        return boxes.texts.join('|');
    };

    EXPECT_EQ(test(), "SMTP Server field is empty.");
    Type("LabeledEditServerHost", "127.0.0.1");
    EXPECT_EQ(test(), "To field is empty.");
    Type("LabeledEditFrom", "v@x.org");
    Type("LabeledEditTo", "a@x.org");
    EXPECT_EQ(test(), "The SMTP server needs to verify");
    EXPECT_EQ(test(), "Test successed, please check your mailbox");
    EXPECT_EQ(server.Mails().value(0)["subject"].toString(), "Kelvo Vault Test Mail");
}

// The test mail went out without SSL, on the port given: the settings become those of a server without
// SSL on that port, and the next test goes there.
TEST_F(EmailForm, ATestThatNeededNoSslUnticksItAndKeepsThePortThatItReached) {
    const SmtpServer server;
    ASSERT_NE(server.Port(), 25);
    settings.SMTPServerHost = "127.0.0.1";
    settings.Port = server.Port();
    settings.SMTPSSL = true;
    Open();
    Type("LabeledEditFrom", "v@x.org");
    Type("LabeledEditTo", "a@x.org");
    Click(form, "BitBtnTest");
    ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 2; }));
    EXPECT_THAT(boxes.texts,
                ElementsAre("SMTP server doesn't need SSL", "Test successed, please check your mailbox"));
    EXPECT_EQ(Find<QLineEdit>(form, "LabeledEditPort")->text(), QString::number(server.Port()));
    EXPECT_FALSE(Find<QAbstractButton>(form, "CheckSSL")->isChecked());
    Screenshot(form, "EmailProperty-after-test");

    boxes.texts.clear();
    Click(form, "BitBtnTest");
    ASSERT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_THAT(boxes.texts, ElementsAre("Test successed, please check your mailbox"));
    EXPECT_EQ(server.Mails().size(), 2);
    form.StoreInto(settings);
    EXPECT_EQ(settings.Port, server.Port());
    EXPECT_FALSE(settings.SMTPSSL);
}

}  // namespace
}  // namespace kelvo::test
