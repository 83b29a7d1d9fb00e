#pragma once

#include <sys/types.h>

#include <QString>

#include "core/platform/FileDescriptor.h"

namespace kelvo {

// The child process postrunner, and the socket to it. The socket has no name, so no other process can
// get at the passwords that pass through it. One thread at a time.
class MailService {
public:
    explicit MailService(QString program) : program_(std::move(program)) {}
    // Gives a mail that is on its way a moment to leave.
    ~MailService() { Stop(); }

    // Starts the program unless it runs. False when it cannot be started.
    bool KeepRunning();
    // False when the service did not take the whole block within a few seconds: it is busy, or it has
    // failed and is to be started anew.
    bool Write(const QByteArray& block);

private:
    bool Start();
    void Stop();
    bool WaitUntilReadable() const;

    const QString program_;
    pid_t process_ = 0;
    FileDescriptor socket_;
};

}  // namespace kelvo
