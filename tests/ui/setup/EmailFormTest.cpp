#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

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

// What an enabled entry with the picture already mails, Add leaves out and says so; addresses that
// differ in case only are one mailbox.
TEST_F(EmailForm, AnAddressThatIsListedIsNotAddedAgain) {
    const QString told = "Entry 1 mails %1 already, so this entry leaves it out.";
    const struct {
        QString typed;
        int presses;
        QStringList listAfter;  // the To of each entry
        int selectedAfter;
        QString told;
    } cases[] = {
        {"ann@x.org", 1, {"Ann <ann@x.org>, ben@x.org"}, 0, told.arg("ann@x.org")},
        {"ANN@X.org", 1, {"Ann <ann@x.org>, ben@x.org"}, 0, told.arg("ANN@X.org")},
        {"cy@x.org", 2, {"Ann <ann@x.org>, ben@x.org", "cy@x.org"}, 1, ""},
        {"\"Ben, B\" <Ben@x.org>; cy@x.org",
         1,
         {"Ann <ann@x.org>, ben@x.org", "cy@x.org"},
         1,
         told.arg("\"Ben, B\" <Ben@x.org>")},
        {"cy@x.org;Cy@x.org;di@x.org", 1, {"Ann <ann@x.org>, ben@x.org", "cy@x.org,di@x.org"}, 1, ""},
        {"cy@x.org; di@x.org", 1, {"Ann <ann@x.org>, ben@x.org", "cy@x.org, di@x.org"}, 1, ""},
    };
    settings.ContactList = {{.To = "Ann <ann@x.org>, ben@x.org", .AttachImg = true, .ListEnable = true}};
    Open();
    auto* list = Find<QListWidget>(form, "CheckSendMailList");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        form.SetSettings(settings);
        boxes.texts.clear();
        Type("LabeledEditTo", test.typed);
        for (int press = 0; press < test.presses; ++press)
            Click(form, "AddSendList");

        system_configure stored;
        form.StoreInto(stored);
        QStringList listed;
        for (const contact_property& recipient : stored.ContactList)
            listed << recipient.To;
        EXPECT_EQ(listed, test.listAfter);
        EXPECT_EQ(list->count(), test.listAfter.size());
        EXPECT_EQ(list->currentRow(), test.selectedAfter);
        EXPECT_EQ(Find<QLineEdit>(form, "LabeledEditTo")->text(), test.listAfter.value(test.selectedAfter));
        EXPECT_EQ(boxes.texts.join('|'), test.told);
    }
}

// An event mail reaches each mailbox once: from the first enabled entry that names it and wants the
// picture, else from the first enabled entry that names it. An edit keeps what its entry would mail and
// keeps out, with a word, what another entry mails; where nothing typed is left, it is taken back and the
// entry that mails it is shown. The window stays open over what it said, whether the field was left or OK
// pressed at once.
TEST_F(EmailForm, AnEntryEditedIntoAMailboxThatAnotherMailsLeavesItOutAndSaysSo) {
    const QString told = "Entry 1 mails guard@x.org already, so this entry leaves it out.";
    const struct {
        bool guardOn, guardPicture, bossPicture;
        QString typed;
        QString bossAfter;
        QString told;
    } cases[] = {
        {true, false, true, "boss@x.org, guard@x.org", "boss@x.org, guard@x.org", ""},
        {false, false, true, "boss@x.org, guard@x.org", "boss@x.org, guard@x.org", ""},
        {false, true, false, "boss@x.org, guard@x.org", "boss@x.org, guard@x.org", ""},
        {true, true, true, "boss@x.org, Guard@x.org", "boss@x.org",
         QString(told).replace("guard@", "Guard@")},
        {true, false, false, "boss@x.org, guard@x.org, cy@x.org", "boss@x.org, cy@x.org", told},
        {true, true, false, "guard@x.org", "boss@x.org", told},
    };
    auto* list = Find<QListWidget>(form, "CheckSendMailList");
    auto* to = Find<QLineEdit>(form, "LabeledEditTo");
    for (const bool leaveTheField : {true, false}) {
        for (const auto& test : cases) {
            SCOPED_TRACE(test.typed.toStdString() + (test.guardOn ? " on" : " off") +
                         (leaveTheField ? " left" : " OK"));
            settings.ContactList = {
                {.To = "guard@x.org", .AttachImg = test.guardPicture, .ListEnable = test.guardOn},
                {.To = "boss@x.org", .AttachImg = test.bossPicture, .ListEnable = true}};
            Open();
            boxes.texts.clear();
            list->setCurrentRow(1);
            Type("LabeledEditTo", test.typed);
            if (leaveTheField)
                emit to->editingFinished();
            Click(form, "EmailBtnOk");
            QCoreApplication::processEvents();

            system_configure stored;
            form.StoreInto(stored);
            EXPECT_EQ(stored.ContactList[1].To, test.bossAfter);
            EXPECT_EQ(stored.ContactList[0].To, "guard@x.org");
            EXPECT_EQ(boxes.texts.join('|'), test.told);
            EXPECT_EQ(form.isVisible(), !test.told.isEmpty());
            if (form.isVisible()) {
                EXPECT_EQ(list->currentRow(), test.typed == "guard@x.org" ? 0 : 1);
                EXPECT_EQ(list->item(1)->text(), "2 - boss");
                Click(form, "EmailBtnOk");
                EXPECT_FALSE(form.isVisible());
                EXPECT_EQ(boxes.texts.size(), 1);
            }
        }
    }

    // An edit given up with Cancel before its word was shown tells nothing at the next showing.
    boxes.texts.clear();
    list->setCurrentRow(1);
    Type("LabeledEditTo", "guard@x.org");
    emit to->editingFinished();
    Click(form, "EmailBtnCancel");
    QCoreApplication::processEvents();
    Open();
    Click(form, "EmailBtnOk");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// After an Add the new entry is selected, so the next recipient's To is typed into it: Add then makes
// that the next entry and gives the selected one back what it had, rather than lose it.
TEST_F(EmailForm, WhatIsTypedIntoTheSelectedEntryAndAddedIsANewEntry) {
    Open();
    auto* list = Find<QListWidget>(form, "CheckSendMailList");
    const auto listed = [&] {
        system_configure stored;
        form.StoreInto(stored);
        QStringList lines;
        for (const contact_property& recipient : stored.ContactList)
            lines << recipient.To + (recipient.ListEnable ? "" : " off") + " " + recipient.Subject;
        return lines;
    };

    Type("LabeledEditTo", "ann@x.org");
    Click(form, "AddSendList");
    Type("LabeledEditTo", "ben@x.org");
    Click(form, "AddSendList");
    EXPECT_THAT(listed(), ElementsAre("ann@x.org Event", "ben@x.org Event"));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(0)->text(), "1 - ann");

    // Typed into the second, an address that the first mails: the first is shown, the second is as it was.
    Type("LabeledEditTo", "Ann@x.org");
    EXPECT_EQ(list->item(1)->text(), "2 - Ann");
    Click(form, "AddSendList");
    EXPECT_THAT(listed(), ElementsAre("ann@x.org Event", "ben@x.org Event"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(1)->text(), "2 - ben");
    EXPECT_THAT(boxes.texts, ElementsAre("Entry 1 mails Ann@x.org already, so this entry leaves it out."));

    // Its own address: an edit in place, which Add leaves as it is.
    Type("LabeledEditSubject", "Door");
    Click(form, "AddSendList");
    EXPECT_THAT(listed(), ElementsAre("ann@x.org Door", "ben@x.org Event"));
    EXPECT_EQ(list->currentRow(), 0);

    // Switched off, the first mails nobody: the address is added anew.
    list->item(0)->setCheckState(Qt::Unchecked);
    list->setCurrentRow(1);
    Type("LabeledEditTo", "Ann@x.org");
    Click(form, "AddSendList");
    EXPECT_THAT(listed(), ElementsAre("ann@x.org off Door", "ben@x.org Event", "Ann@x.org Event"));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(boxes.texts.size(), 1);
}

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
