#pragma once

#include <sys/types.h>

#include <QDeadlineTimer>
#include <QString>
#include <optional>

#include "core/platform/FileDescriptor.h"

namespace kelvo {

// The child process postrunner, and the socket to it. The socket has no name, so no other process can
// get at the passwords that pass through it. One thread at a time.
class MailService {
public:
    explicit MailService(QString program) : program_(std::move(program)) {}
    ~MailService() { Stop(); }

    // Starts the program unless it runs. False when it cannot be started.
    bool KeepRunning();
    // False when the service did not take the whole block by the deadline: it is busy, or it has failed
    // and is to be started anew.
    bool Write(const QByteArray& block, QDeadlineTimer deadline = QDeadlineTimer(kIdleWait));
    // False when the service is still busy with a mail at the deadline, or has ended without it.
    bool WaitUntilIdle(QDeadlineTimer deadline = QDeadlineTimer(kIdleWait));
    // Ends the service, at the deadline at the latest. Returns the block that it had been handed and
    // had not done with, if any: that mail has not been sent.
    QByteArray Stop(QDeadlineTimer deadline = QDeadlineTimer(kIdleWait));
    // The blocks that a service ended with, killed or failed, before it rang for the next: those mails
    // may not have been sent. Each is given once.
    QByteArrayList TakeUnconfirmed() { return std::exchange(unconfirmed_, {}); }
    // The blocks that the service rang for as not sent, after its tries. Each is given once.
    QByteArrayList TakeFailed() { return std::exchange(failed_, {}); }

private:
    static constexpr auto kIdleWait = std::chrono::seconds(1);

    bool Start();
    // The service has ended: what it was handed is done only if it rang since.
    void Ended();
    bool WaitUntilReadable(QDeadlineTimer deadline) const;
    // The ring, left to be read; nothing when none has come.
    std::optional<char> Ring() const;
    // What the service was handed is done with: sent, or failed as `ring` says.
    void Done(char ring);

    const QString program_;
    pid_t process_ = 0;
    FileDescriptor socket_;
    QByteArray handed_;  // until the service rings for the next
    QByteArrayList unconfirmed_;
    QByteArrayList failed_;
};

}  // namespace kelvo
