#pragma once

#include <stop_token>

#include "core/mail/Mail.h"

namespace kelvo {

struct SmtpResult {
    enum class Outcome {
        Done,
        Unreachable,  // no connection, or no trustworthy TLS
        NoTls,        // the server does not offer STARTTLS
        Failed,       // the server refused or broke off
    };

    Outcome outcome = Outcome::Done;
    QString error;        // the server's last refusal, or else what went wrong
    QStringList replies;  // every line that the server sent

    explicit operator bool() const { return outcome == Outcome::Done; }
    // Of the refusal in `error`; 0 when it is none.
    int ReplyCode() const { return error.left(3).toInt(); }
};

// Both wait for the server, within time limits or until `stop`. With `ssl` nothing is sent but over TLS,
// from the first byte or after STARTTLS, to a server whose certificate the system, or the file named
// by $SSL_CERT_FILE, vouches for.

SmtpResult SendMail(const Mail& mail, std::stop_token stop = {});
// Only greets, to learn what the server offers. It never logs in.
SmtpResult GreetServer(const MailServer& server, std::stop_token stop = {});

}  // namespace kelvo
