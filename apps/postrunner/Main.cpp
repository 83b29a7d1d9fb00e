// Sends the recorder's event mails, so that a slow mail server never holds the recorder up. The recorder
// starts it with one end of a socket pair as its standard input; it ends when the other end closes.

#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <csignal>
#include <thread>

#include "core/mail/EmailStream.h"
#include "core/mail/Smtp.h"
#include "core/platform/Time.h"

namespace kelvo {
namespace {

constexpr int kTries = 3;
constexpr auto kPauseBetweenTries = 10s;
constexpr int kFirstPermanentRefusal = 500;

bool IsWorthRetrying(const SmtpResult& result) {
    return !result && result.outcome != SmtpResult::Outcome::NoTls &&
           result.ReplyCode() < kFirstPermanentRefusal;
}

bool Deliver(const Mail& mail) {
    SmtpResult result = SendMail(mail);
    for (int tries = 1; tries < kTries && IsWorthRetrying(result); ++tries) {
        std::this_thread::sleep_for(kPauseBetweenTries);
        result = SendMail(mail);
    }
    if (!result)
        qWarning("postrunner: the mail to %s was not sent: %s", qPrintable(mail.to),
                 qPrintable(result.error));
    return bool(result);
}

bool RingDoorBell(bool sent = true) {
    const char bell = sent ? EmailStream::kDoorBell : EmailStream::kNotSent;
    return send(STDIN_FILENO, &bell, 1, MSG_NOSIGNAL) == 1;
}

int Run() {
    QFile input;
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered) || !RingDoorBell()) {
        qWarning("postrunner is started by the recorder, not by hand.");
        return EXIT_FAILURE;
    }
    // A stop of the whole process group must not cut off the mail that is on its way.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_IGN);
    while (const std::optional<Mail> mail = EmailStream::Read(input))
        RingDoorBell(Deliver(*mail));
    return EXIT_SUCCESS;
}

}  // namespace
}  // namespace kelvo

int main() {
    return kelvo::Run();
}
