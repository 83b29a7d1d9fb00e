#include <QBuffer>
#include <QImage>
#include <csignal>

#include "core/mail/EmailStream.h"
#include "tests/core/local/TestRecorder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SmtpServer.h"

namespace kelvo::test {
namespace {

void SetUpMail(TestRecorder& recorder, int port) {
    recorder.Store().EditSystem([=](system_configure& system) {
        system.UseEmail = true;
        system.SMTPServerHost = "127.0.0.1";
        system.Port = port;
        system.ContactList = {{"v@x.org", "plain@x.org", "Event", "Look", false, 600, true},
                              {"v@x.org", "picture@x.org", "Event", "Look", true, 60, true},
                              {"v@x.org", "off@x.org", "Event", "Look", false, 1, false}};
    });
}

QByteArrayList TakeAll(MailQueue& queue) {
    QByteArrayList blocks;
    for (size_t pass = 0; pass < MailQueue::kMaxBlocks; ++pass)
        queue.WriteJob([&](const QByteArray& block) { return blocks.append(block), true; });
    return blocks;
}

// The To of each mail that waits.
QStringList MailedTo(MailQueue& queue) {
    QStringList addressees;
    for (QByteArray block : TakeAll(queue)) {
        QBuffer input(&block);
        input.open(QIODevice::ReadOnly);
        addressees << EmailStream::Read(input).value_or(Mail()).to;
    }
    return addressees;
}

TEST(EventMail, AnEventReachesEachRecipientOnceThroughPostrunner) {
    const SmtpServer server;
    TestRecorder recorder;
    SetUpMail(recorder, server.Port());
    recorder.AddCamera(2);
    recorder.Store().EditCamera(2, [](sys_camera_set& camera) {
        camera.Tag = "Gate";
        camera.Motion.Mail = true;
    });
    recorder.Start();
    recorder.Live().SetManualRecording(true);
    ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(2).recording; }));
    recorder.Simulated(2)->SetMotion(true);

    ASSERT_TRUE(WaitFor([&] { return server.Mails().size() == 2; }, 90s));
    const QJsonObject plain = server.Mails()[0];
    const QJsonObject picture = server.Mails()[1];
    const auto text = [](const QJsonValue& value) { return value.toString().toStdString(); };
    EXPECT_EQ(text(plain["to"]), "plain@x.org");
    EXPECT_FALSE(plain.contains("file"));
    EXPECT_THAT(text(plain["subject"]), testing::MatchesRegex("Event - Ch03 ../.. ..:..:.. - Gate"));
    EXPECT_THAT(text(plain["body"]), testing::MatchesRegex("Look\n\n.+ ..:..:.. Ch 3 - Gate - Motion"));
    EXPECT_THAT(text(picture["file"]), testing::MatchesRegex("SendList02 Ch03_[0-9]{8}_[0-9]{6}.jpg"));
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(picture["data"].toString().toLatin1())).size(),
              QSize(320, 240));
}

// A server that answers, a port where nothing listens, and one that takes the connection and never says a
// word: the stop keeps within its three seconds.
TEST(EventMail, WhatWaitsAtExitIsSentOrNamedInTheLog) {
    const SmtpServer server;
    const RawListener silent;  // never accepts: the connection is made, and nothing comes
    for (const int port : {server.Port(), int(FreePort()), int(silent.Port())}) {
        SCOPED_TRACE(port);
        const bool reachable = port == server.Port();
        TestRecorder recorder;
        SetUpMail(recorder, port);
        recorder.AddCamera(2);
        recorder.Store().EditCamera(2, [](sys_camera_set& camera) { camera.Motion.Mail = true; });
        recorder.Start();
        recorder.Live().SetManualRecording(true);
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(2).recording; }));
        recorder.Simulated(2)->SetMotion(true);
        ASSERT_TRUE(WaitFor([&] { return recorder.Live().State(2).motion; }));

        const auto asked = std::chrono::steady_clock::now();
        recorder.site.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
        ASSERT_EQ(server.Mails().size(), 2);
        EXPECT_TRUE(server.Mails()[1].contains("file"));
        // Nothing keeps them for the next start: the log names each.
        EXPECT_EQ(recorder.LogCount("System", "SendMail Failed - shutdown: plain@x.org \"Event - Ch03 "),
                  reachable ? 0 : 1);
        EXPECT_EQ(recorder.LogCount("System", "SendMail Failed - shutdown: picture@x.org \"Event - Ch03 "),
                  reachable ? 0 : 1);
    }
}

// A postrunner that takes the first mail and never says that it is done with it, then the real one.
QString HoldingPostrunner(const TempFolder& folder) {
    const QString program =
        folder.Write("postrunner",
                     "#!/bin/sh\necho $$ > $0.pid\n"
                     "if [ ! -e $0.held ]; then touch $0.held; printf '\\a' >&0; exec cat > $0.mail; fi\n"
                     "exec " +
                         ProgramPath("postrunner").toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    return program;
}

void KillPostrunner(const TempFolder& folder) {
    ASSERT_EQ(kill(folder.Read("postrunner.pid").trimmed().toInt(), SIGKILL), 0);
}

// Killed with a mail in hand, postrunner leaves it unsent: the system log names it, and the next
// postrunner sends it, once.
TEST(EventMail, AMailThatPostrunnerDiedWithIsNamedAndSentAgain) {
    const SmtpServer server;
    const TempFolder folder;
    TestRecorder recorder(SystemClock(), TestRecorder::kChannels, HoldingPostrunner(folder));
    SetUpMail(recorder, server.Port());
    recorder.Store().EditSystem([](system_configure& system) { system.ContactList.resize(1); });
    recorder.AddCamera(2);
    recorder.Store().EditCamera(2, [](sys_camera_set& camera) { camera.Motion.Mail = true; });
    recorder.Start();
    recorder.Simulated(2)->SetMotion(true);
    ASSERT_TRUE(WaitFor([&] { return folder.Read("postrunner.mail").endsWith("</MAIL>"); }, 60s));
    KillPostrunner(folder);

    const QByteArray named =
        "Mail not confirmed as sent by postrunner, to be sent again: plain@x.org \"Event - Ch03 ";
    EXPECT_TRUE(WaitFor([&] { return server.Mails().size() == 1; }, 60s));
    EXPECT_EQ(recorder.LogCount("System", named), 1);
    recorder.site.reset();
    EXPECT_EQ(server.Mails().size(), 1);
    EXPECT_EQ(recorder.LogCount("System", "SendMail Failed"), 0);
}

TEST(EventMail, WithoutARecordingThePictureIsGivenUpAndNobodyGetsACopyTooMany) {
    FakeClock clock;
    TestRecorder recorder(clock);
    SetUpMail(recorder, 25);
    MailQueue queue(clock);
    MailComposer composer(recorder.Store(), recorder.site->Storage(), queue);
    composer.Request(0, clock.Now(), "Motion");
    composer.Request(0, clock.Now(), "Too soon");

    for (int pass = 0; pass < MailComposer::kSnapshotAttempts; ++pass)
        composer.ComposeEventMails();
    QByteArrayList blocks = TakeAll(queue);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks[0].contains("plain@x.org"));

    composer.ComposeEventMails();
    composer.ComposeEventMails();
    blocks = TakeAll(queue);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks[0].contains("picture@x.org") && !blocks[0].contains("<ATTACHFILE>"));
}

// A list saved with a mailbox twice, or edited into it, still mails each event there once: the first
// enabled entry that names it and wants the picture has it, else the first enabled entry that names it.
TEST(EventMail, EachMailboxGetsAnEventOnceWhateverTheListRepeats) {
    FakeClock clock;
    TestRecorder recorder(clock);
    recorder.Store().EditSystem([](system_configure& system) {
        system.UseEmail = true;
        system.SMTPServerHost = "127.0.0.1";
        system.ContactList = {{"v@x.org", "Ann <ann@x.org>; ben@x.org", "E", "", false, 60, true},
                              {"v@x.org", "\"Ann, A\" <ANN@x.org>", "E", "", true, 60, true},
                              {"v@x.org", "di@x.org", "E", "", false, 60, false},
                              {"v@x.org", "cy@x.org, Ben@X.org,cy@x.org", "E", "", true, 60, true},
                              {"v@x.org", "di@x.org, ,", "E", "", false, 60, true},
                              {"v@x.org", "Smith, John <J@x.org>", "E", "", false, 60, true},
                              {"v@x.org", "j@x.org", "E", "", true, 60, true}};
    });
    MailQueue queue(clock);
    MailComposer composer(recorder.Store(), recorder.site->Storage(), queue);
    composer.Request(0, clock.Now(), "Motion");
    for (int pass = 0; pass <= MailComposer::kSnapshotAttempts; ++pass)
        composer.ComposeEventMails();

    EXPECT_THAT(MailedTo(queue),
                testing::ElementsAre("di@x.org", "\"Ann, A\" <ANN@x.org>", "cy@x.org, Ben@X.org", "j@x.org"));
}

// The list saved anew while an event waits for its picture: the event is mailed by the list as it stood
// when it came, so that a mailbox moved from one entry to another gets it once, not never or twice.
TEST(EventMail, AnEventIsMailedByTheListAsItStoodWhenItCame) {
    const std::vector<contact_property> before = {
        {"v@x.org", "guard@x.org", "E", "", false, 60, true},
        {"v@x.org", "boss@x.org, guard@x.org", "E", "", true, 60, true}};
    const std::vector<contact_property> after = {{"v@x.org", "guard@x.org", "E", "", false, 60, true},
                                                 {"v@x.org", "boss@x.org", "E", "", true, 60, true}};
    for (const bool moved : {false, true}) {
        FakeClock clock;
        TestRecorder recorder(clock);
        recorder.Store().EditSystem([&](system_configure& system) {
            system.UseEmail = true;
            system.SMTPServerHost = "127.0.0.1";
            system.ContactList = moved ? after : before;
        });
        MailQueue queue(clock);
        MailComposer composer(recorder.Store(), recorder.site->Storage(), queue);
        composer.Request(0, clock.Now(), "Motion");
        composer.ComposeEventMails();
        recorder.Store().EditSystem(
            [&](system_configure& system) { system.ContactList = moved ? before : after; });
        for (int pass = 0; pass < MailComposer::kSnapshotAttempts; ++pass)
            composer.ComposeEventMails();
        EXPECT_EQ(MailedTo(queue).join(" | "),
                  moved ? "guard@x.org | boss@x.org" : "boss@x.org, guard@x.org");
    }
}

// The body tells the event's time as the system writes a date and a time, whatever the date format chosen.
TEST(EventMail, TheBodyTellsTheTimeAsTheSystemWritesIt) {
    const QLocale before;
    const std::pair<QLocale, QString> cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1/13/2009 2:30:05 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "13.01.2009 14:30:05"},
    };
    for (const auto& [locale, written] : cases) {
        QLocale::setDefault(locale);
        FakeClock clock;
        TestRecorder recorder(clock);
        SetUpMail(recorder, 25);
        recorder.Store().EditSystem([](system_configure& system) { system.DateFormat = 3; });
        MailQueue queue(clock);
        MailComposer composer(recorder.Store(), recorder.site->Storage(), queue);
        composer.Request(0, At("2009-01-13 14:30:05"), "Motion");
        composer.ComposeEventMails();

        QByteArrayList blocks = TakeAll(queue);
        ASSERT_FALSE(blocks.empty());
        QBuffer input(&blocks[0]);
        input.open(QIODevice::ReadOnly);
        const QString body = EmailStream::Read(input).value_or(Mail()).body;
        EXPECT_TRUE(body.startsWith("Look\n\n" + written + " Ch 1 - ")) << body.toStdString();
    }
    QLocale::setDefault(before);
}

TEST(MailQueue, KeepsIntervalLimitAndPace) {
    FakeClock clock;
    MailQueue queue(clock);
    const std::vector<contact_property> recipients{{.SendInterval = 600, .ListEnable = true},
                                                   {.SendInterval = 60, .ListEnable = true},
                                                   {.SendInterval = 1}};
    EXPECT_TRUE(queue.CanSend(0, recipients));
    clock.Advance(59s);
    EXPECT_FALSE(queue.CanSend(0, recipients));
    EXPECT_TRUE(queue.CanSend(1, recipients));
    clock.Advance(1s);
    EXPECT_TRUE(queue.CanSend(0, recipients));

    for (char block = 'a'; block < 'a' + 20; ++block)
        queue.Add(0, {1, block});
    EXPECT_FALSE(queue.CanSend(2, recipients));
    queue.WriteJob([](const QByteArray&) { return false; });
    for (const char* expected : {"abcdefghijklmno", "p"}) {
        QByteArray written;
        queue.WriteJob([&](const QByteArray& block) { return written.append(block), true; });
        EXPECT_EQ(written, expected);
    }
}

TEST(MailService, StartsPostrunnerAnewWhenItHasDied) {
    const SmtpServer server;
    const TempFolder folder;
    const QString program =
        folder.Write("postrunner", "#!/bin/sh\necho $$ > $0.pid\nexec " + ProgramPath("postrunner").toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray block = EmailStream::Write({{"127.0.0.1", server.Port()},
                                                 "v@x.org",
                                                 "a@x.org",
                                                 "",
                                                 "",
                                                 MailAttachment{"big.jpg", QByteArray(1 << 20, 'x')}});

    MailService service(program);
    ASSERT_TRUE(service.KeepRunning());
    ASSERT_TRUE(WaitFor([&] { return folder.Read("postrunner.pid").endsWith('\n'); }));
    const QByteArray process = folder.Read("postrunner.pid").trimmed();
    ASSERT_EQ(kill(process.toInt(), SIGKILL), 0);

    EXPECT_TRUE(WaitFor([&] { return service.Write(block); }));
    EXPECT_TRUE(WaitFor([&] { return server.Mails().size() == 1; }));
    EXPECT_FALSE(MailService(folder.Path("missing")).KeepRunning());
}

// A mail that the server refuses for good is told apart from one that was sent, and not tried again.
TEST(MailService, TellsTheMailThatPostrunnerCouldNotSend) {
    const SmtpServer server;
    const QByteArray refused =
        EmailStream::Write({{"127.0.0.1", server.Port()}, "nobody", "a@x.org", "", ""});
    const QByteArray sent = EmailStream::Write({{"127.0.0.1", server.Port()}, "v@x.org", "a@x.org", "", ""});
    MailService service(ProgramPath("postrunner"));
    for (const QByteArray& block : {refused, sent, sent}) {
        ASSERT_TRUE(WaitFor([&] { return service.Write(block); }));
        ASSERT_TRUE(WaitFor([&] { return service.WaitUntilIdle(); }));
    }
    EXPECT_EQ(service.TakeFailed(), QByteArrayList{refused});
    EXPECT_TRUE(service.Stop().isEmpty());
    EXPECT_TRUE(service.TakeFailed().isEmpty() && service.TakeUnconfirmed().isEmpty());
    EXPECT_EQ(server.Mails().size(), 2);
}

// Only a mail that postrunner had not rung for is given back: one that it was done with is not sent twice.
TEST(MailService, GivesBackOnceTheMailThatPostrunnerEndedWith) {
    const SmtpServer server;
    const TempFolder folder;
    const QByteArray block = EmailStream::Write({{"127.0.0.1", server.Port()}, "v@x.org", "a@x.org", "", ""});
    MailService service(HoldingPostrunner(folder));
    ASSERT_TRUE(WaitFor([&] { return service.Write(block); }));
    ASSERT_TRUE(WaitFor([&] { return folder.Read("postrunner.mail").endsWith("</MAIL>"); }));
    EXPECT_FALSE(service.WaitUntilIdle(QDeadlineTimer(100ms)));
    KillPostrunner(folder);
    EXPECT_FALSE(service.WaitUntilIdle());
    EXPECT_EQ(service.TakeUnconfirmed(), QByteArrayList{block});
    EXPECT_TRUE(service.TakeUnconfirmed().isEmpty());

    ASSERT_TRUE(WaitFor([&] { return service.Write(block); }));
    ASSERT_TRUE(WaitFor([&] { return server.Mails().size() == 1; }));
    ASSERT_TRUE(service.WaitUntilIdle());
    const QByteArray done = folder.Read("postrunner.pid");
    KillPostrunner(folder);
    ASSERT_TRUE(WaitFor([&] { return service.KeepRunning() && folder.Read("postrunner.pid") != done; }));
    EXPECT_TRUE(service.TakeUnconfirmed().isEmpty());
}

}  // namespace
}  // namespace kelvo::test
