#include "core/mail/MailTest.h"

#include <QBuffer>

#include "core/mail/EmailStream.h"
#include "core/mail/Smtp.h"
#include "tests/support/SmtpServer.h"

namespace kelvo::test {
namespace {

using namespace std::string_literals;

MailServer Reach(int port, bool ssl = false, bool verify = false) {
    return {"127.0.0.1", port, verify, "ann", "secret", ssl};
}

TEST(EmailStream, WritesTheLayoutAndReadsBlockAfterBlock) {
    const Mail plain{.server = {.host = "h"}, .from = "f", .to = "t", .subject = "s", .body = "b"};
    EXPECT_EQ(EmailStream::Write(plain).toStdString(),
              "<MAIL><SMTPHOST>\1\0\0\0h<PORT>\2\0\0\00025<FROM>\1\0\0\0f<TO>\1\0\0\0t<BODY>\1\0\0\0b"
              "<SUBJECT>\1\0\0\0s</MAIL>"s);

    const Mail full{Reach(465, true, true), "f", "t", "Tür", "</MAIL>", MailAttachment{"a.jpg", "\xFF\xD8"}};
    QByteArray bytes =
        EmailStream::Write(full) + EmailStream::Write(plain) + EmailStream::Write(full).chopped(9);
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    EXPECT_EQ(EmailStream::Read(input), full);
    EXPECT_EQ(EmailStream::Read(input), plain);
    EXPECT_EQ(EmailStream::Read(input), std::nullopt);
}

TEST(Smtp, DeliversTextAndPictureToEachMailboxOnceAndLetsNoFieldStartAHeader) {
    const SmtpServer server;
    const QString subject = QString("Tür 門 ").repeated(8);
    const SmtpResult result = SendMail({Reach(server.Port()), "Vault <v@example.org>",
                                        "a@example.org; \"B, Ben\" <b@example.org>, A@Example.org, Smith, "
                                        "John <j@example.org>",
                                        subject + "\r\nBcc: eve@example.org", "one\n.\ntwo",
                                        MailAttachment{"SendList01 Ch03.jpg", QByteArray(5000, '\xFF')}});
    ASSERT_TRUE(result) << result.error.toStdString();

    const QJsonObject mail = server.Mails().value(0);
    EXPECT_EQ(mail["to"].toString(), "a@example.org,b@example.org,j@example.org");
    // As a mail reader takes the header.
    EXPECT_EQ(mail["header to"].toString(), "a@example.org,b@example.org,j@example.org");
    EXPECT_EQ(mail["subject"].toString(), subject + "Bcc: eve@example.org");
    EXPECT_FALSE(mail["headers"].toString().contains("Bcc"));
    EXPECT_EQ(mail["body"].toString(), "one\n.\ntwo");
    EXPECT_EQ(mail["file"].toString(), "SendList01 Ch03.jpg");
    EXPECT_EQ(QByteArray::fromBase64(mail["data"].toString().toLatin1()), QByteArray(5000, '\xFF'));
}

TEST(Smtp, LogsInOnlyOverTlsThatItTrusts) {
    for (const char* tls : {"starttls", "implicit"}) {
        SCOPED_TRACE(tls);
        const SmtpServer server({tls, "login"});
        const Mail mail{Reach(server.Port(), true, true), "v@example.org", "a@example.org"};
        EXPECT_EQ(SendMail(mail).outcome, SmtpResult::Outcome::Unreachable);
        EXPECT_FALSE(server.SawLogin());

        server.Trust();
        EXPECT_TRUE(SendMail(mail));
        EXPECT_TRUE(server.Mails().value(0)["encrypted"].toBool());
    }
}

TEST(MailTest, TellsWhatTheServerNeedsAndGivesSettingsThatReachIt) {
    struct Case {
        QStringList serverOptions;
        bool ssl, verify;
        QString from;
        QString warning;
        bool sent, sslAfter, verifyAfter;
    };
    const Case cases[] = {
        {{}, false, false, "v@x.org", "", true, false, false},
        {{}, false, false, "", "From field needs", false, false, false},
        {{}, true, false, "v@x.org", "SMTP server doesn't need SSL", true, false, false},
        {{"login"}, false, false, "v@x.org", "The SMTP server needs to verify", false, false, true},
        {{"login"}, true, true, "v@x.org", "Connect Failed - ", false, true, true},
        {{"starttls", "login"}, false, true, "v@x.org", "The SMTP server needs SSL", false, true, true},
        {{"starttls", "login"}, true, true, "v@x.org", "", true, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(&test - cases);
        const SmtpServer server(test.serverOptions);
        if (test.serverOptions.contains("starttls"))
            server.Trust();
        const MailTestResult result =
            RunMailTest(Reach(server.Port(), test.ssl, test.verify), test.from, "a@x.org");
        EXPECT_EQ(test.warning.isEmpty() ? result.warning : result.warning.left(test.warning.size()),
                  test.warning);
        EXPECT_EQ(result.sent, test.sent);
        EXPECT_EQ(result.server, Reach(server.Port(), test.sslAfter, test.verifyAfter));
        EXPECT_EQ(server.Mails().size(), test.sent ? 1 : 0);
        EXPECT_EQ(server.SawLogin(), test.sent && test.verify);
        if (!test.sent)
            continue;
        // What a test that sent hands back is what the event mails use: it reaches the server again.
        const MailTestResult again = RunMailTest(result.server, test.from, "a@x.org");
        EXPECT_TRUE(again.sent) << again.warning.toStdString();
        EXPECT_EQ(again.warning, "");
        EXPECT_EQ(again.server, result.server);
        EXPECT_EQ(server.Mails().size(), 2);
    }
}

TEST(MailTest, TellsAClosedPortFromAnotherService) {
    EXPECT_TRUE(RunMailTest(Reach(FreePort()), "", "a@x.org").warning.startsWith("Connect Failed - "));

    const RawListener listener;
    const std::jthread other([&] { listener.Accept().Send("220 Files are served here\r\n"); });
    EXPECT_EQ(RunMailTest(Reach(listener.Port()), "", "a@x.org").warning,
              "The Host/Port is not a SMTP server");
}

}  // namespace
}  // namespace kelvo::test
