#pragma once

#include "core/config/SystemSettings.h"

namespace kelvo {

struct MailServer {
    QString host;
    int port = 25;
    bool verify = false;  // log in with the account
    QString account;
    QString password;
    bool ssl = false;

    static MailServer Of(const system_configure& settings) {
        return {settings.SMTPServerHost, settings.Port,         settings.SMTPVerify,
                settings.SMTPAccount,    settings.SMTPPassword, settings.SMTPSSL};
    }

    bool operator==(const MailServer&) const = default;
};

struct MailAttachment {
    QString name;
    QByteArray data;

    bool operator==(const MailAttachment&) const = default;
};

// One message, with all that it takes to send it.
struct Mail {
    MailServer server;
    QString from;
    QString to;  // addresses, separated by commas
    QString subject;
    QString body;
    std::optional<MailAttachment> attachment;

    bool operator==(const Mail&) const = default;
};

}  // namespace kelvo
