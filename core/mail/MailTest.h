#pragma once

#include <stop_token>

#include "core/mail/Mail.h"

namespace kelvo {

struct MailTestResult {
    bool sent = false;
    QString warning;  // may be empty once the mail is sent
    // With `verify` and `ssl` as the server turned out to need them; the port as it was given.
    MailServer server;
};

// Checks the settings against what the server offers, and sends a test mail if they fit. It waits for
// the server, so it is not for the GUI thread.
MailTestResult RunMailTest(const MailServer& server, const QString& from, const QString& to,
                           std::stop_token stop = {});

}  // namespace kelvo
