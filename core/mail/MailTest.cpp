#include "core/mail/MailTest.h"

#include <QRegularExpression>

#include "core/foundation/Texts.h"
#include "core/mail/Smtp.h"

namespace kelvo {
namespace {

using enum SmtpResult::Outcome;

constexpr int kMailboxNameNotAllowed = 553;

bool Says(const SmtpResult& greeting, const QString& pattern) {
    return greeting.replies.indexOf(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption)) >=
           0;
}

// Empty when nothing stands in the way of the mail.
QString CheckGreeting(const SmtpResult& greeting, MailServer& server) {
    if (greeting.outcome == Unreachable || (greeting.outcome == NoTls && server.verify))
        return UiText(Text::MailConnectFailed) + greeting.error;
    if (!Says(greeting, "220.*SMTP.*"))
        return UiText(Text::NotAnSmtpServer);
    if (greeting.outcome == Failed)
        return UiText(Text::TheSmtpServerRepliesError);
    if (!server.verify && Says(greeting, "250.AUTH[ =].*")) {
        server.verify = true;
        return UiText(Text::TheSmtpServerNeedsToVerify);
    }
    if (!server.ssl && Says(greeting, "250.*STARTTLS.*") && !Says(greeting, "250(?=.*PLAIN)(?=.*LOGIN).*")) {
        server.ssl = true;
        return UiText(Text::TheSmtpServerNeedsSsl);
    }
    return {};
}

QString FailureText(const SmtpResult& sending) {
    if (sending.outcome == Unreachable)
        return UiText(Text::MailConnectFailed) + sending.error;
    if (sending.ReplyCode() == kMailboxNameNotAllowed)
        return UiText(Text::FromNeedsDomain) + "\n\n " + UiText(Text::Response) + " - " + sending.error;
    return UiText(Text::SendMailFailed) + " - " + sending.error;
}

}  // namespace

MailTestResult RunMailTest(const MailServer& server, const QString& from, const QString& to,
                           std::stop_token stop) {
    if (server.host.isEmpty())
        return {false, UiText(Text::SmtpServerFieldIsEmpty), server};
    if (to.isEmpty())
        return {false, UiText(Text::ToFieldIsEmpty), server};

    Mail mail{.server = server,
              .from = from.isEmpty() ? kProductTitle : from,
              .to = to,
              .subject = kProductTitle + ' ' + UiText(Text::TestMail),
              .body = "\n " + UiText(Text::TestMailBody)};
    const SmtpResult greeting = GreetServer(server, stop);
    if (const QString warning = CheckGreeting(greeting, mail.server); !warning.isEmpty())
        return {false, warning, mail.server};

    // Without a login the test mail gives nothing away.
    if (greeting.outcome == NoTls)
        mail.server.ssl = false;
    if (const SmtpResult sending = SendMail(mail, stop); !sending)
        return {false, FailureText(sending), server};
    // The port stays: it is the one that the test mail just reached.
    return {true, greeting.outcome == NoTls ? UiText(Text::SmtpServerDoesntNeedSsl) : QString(), mail.server};
}

}  // namespace kelvo
