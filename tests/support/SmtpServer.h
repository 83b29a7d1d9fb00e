#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "tests/support/Paths.h"
#include "tests/support/Sockets.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {

// A real SMTP server on a free loopback port. The script smtp-server tells the options and the fields
// of a mail.
class SmtpServer {
public:
    explicit SmtpServer(const QStringList& options = {}) {
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Another process may take the free port before the server binds it: then try another.
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            port_ = FreePort();
            server_.start(SourcePath("tests/support/smtp-server"),
                          QStringList{QString::number(port_), folder_.Path()} + options);
            if (server_.waitForReadyRead(60'000))
                return;
            server_.kill();
            server_.waitForFinished();
        }
        throw std::runtime_error("The SMTP server did not start.");
    }
    ~SmtpServer() {
        // The trust goes with the server, so that no later test finds a certificate that is gone.
        if (qgetenv("SSL_CERT_FILE") == CertificatePath())
            qunsetenv("SSL_CERT_FILE");
        server_.kill();
        server_.waitForFinished();
    }

    int Port() const { return port_; }
    // For this process and those that it starts.
    void Trust() const { qputenv("SSL_CERT_FILE", CertificatePath()); }
    bool SawLogin() const { return folder_.Has("login-tried"); }

    QList<QJsonObject> Mails() const {
        QList<QJsonObject> mails;
        for (QString name; folder_.Has(name = QString::number(mails.size()) + ".json");)
            mails.append(QJsonDocument::fromJson(folder_.Read(name)).object());
        return mails;
    }

private:
    static constexpr int kAttempts = 5;

    QByteArray CertificatePath() const { return folder_.Path("certificate.pem").toUtf8(); }

    int port_ = 0;
    TempFolder folder_;
    QProcess server_;
};

}  // namespace kelvo::test
