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
    ~MailService() { Stop(); }

    // Starts the program unless it runs. False when it cannot be started.
    bool KeepRunning();
    // False when the service did not take the whole block within a few seconds: it is busy, or it has
    // failed and is to be started anew.
    bool Write(const QByteArray& block);
    // False when the service is still busy with a mail after a second.
    bool WaitUntilIdle() const { return process_ == 0 || WaitUntilReadable(); }

private:
    bool Start();
    void Stop();
    bool WaitUntilReadable() const;

    const QString program_;
    pid_t process_ = 0;
    FileDescriptor socket_;
};

}  // namespace kelvo
