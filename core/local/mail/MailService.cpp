#include "core/local/mail/MailService.h"

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <QFile>
#include <csignal>

#include "core/mail/EmailStream.h"

namespace kelvo {
namespace {

constexpr timeval kWriteLimit{.tv_sec = 3, .tv_usec = 0};

// 0 when the program cannot be started. It gets none of our descriptors but `input` and the outputs.
pid_t Spawn(const QString& program, const FileDescriptor& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.Get(), STDIN_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    QByteArray path = QFile::encodeName(program);
    char* const arguments[] = {path.data(), nullptr};
    pid_t process = 0;
    const int error = posix_spawn(&process, path.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? process : 0;
}

}  // namespace

bool MailService::KeepRunning() {
    if (process_ != 0 && waitpid(process_, nullptr, WNOHANG) != 0) {
        process_ = 0;
        Ended();
    }
    return process_ != 0 || Start();
}

bool MailService::Write(const QByteArray& block, QDeadlineTimer deadline) {
    if (!KeepRunning() || !WaitUntilReadable(deadline))
        return false;
    char doorBell = 0;
    if (recv(socket_.Get(), &doorBell, 1, 0) == 1) {
        Done(doorBell);
        if (send(socket_.Get(), block.constData(), block.size(), MSG_NOSIGNAL) == block.size()) {
            handed_ = block;
            return true;
        }
    }
    if (QByteArray lost = Stop(); !lost.isEmpty())
        unconfirmed_.append(std::move(lost));
    return false;
}

bool MailService::WaitUntilIdle(QDeadlineTimer deadline) {
    if (process_ == 0)
        return true;
    if (!WaitUntilReadable(deadline))
        return false;
    if (Ring())
        return true;
    // It has closed its end, so it has ended or is about to.
    if (QByteArray lost = Stop(); !lost.isEmpty())
        unconfirmed_.append(std::move(lost));
    return false;
}

bool MailService::Start() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    socket_ = FileDescriptor(ends[0]);
    handed_.clear();
    setsockopt(socket_.Get(), SOL_SOCKET, SO_SNDTIMEO, &kWriteLimit, sizeof kWriteLimit);
    process_ = Spawn(program_, FileDescriptor(ends[1]));
    return process_ != 0;
}

void MailService::Ended() {
    if (const std::optional<char> ring = Ring())
        return Done(*ring);
    if (!handed_.isEmpty())
        unconfirmed_.append(std::exchange(handed_, {}));
}

void MailService::Done(char ring) {
    if (ring == EmailStream::kNotSent && !handed_.isEmpty())
        failed_.append(handed_);
    handed_.clear();
}

QByteArray MailService::Stop(QDeadlineTimer deadline) {
    if (process_ == 0)
        return std::exchange(handed_, {});
    // Done with its mail, it rings; then it ends at the end of its input.
    shutdown(socket_.Get(), SHUT_WR);
    char doorBell = 0;
    const bool isDone = WaitUntilReadable(deadline) && recv(socket_.Get(), &doorBell, 1, 0) == 1 &&
                        doorBell != EmailStream::kNotSent;
    pollfd hangUp{.fd = socket_.Get(), .events = 0, .revents = 0};
    poll(&hangUp, 1, int(deadline.remainingTime()));
    kill(process_, SIGKILL);
    waitpid(std::exchange(process_, 0), nullptr, 0);
    const QByteArray handed = std::exchange(handed_, {});
    return isDone ? QByteArray() : handed;
}

bool MailService::WaitUntilReadable(QDeadlineTimer deadline) const {
    pollfd readable{.fd = socket_.Get(), .events = POLLIN, .revents = 0};
    return poll(&readable, 1, int(deadline.remainingTime())) == 1;
}

std::optional<char> MailService::Ring() const {
    char doorBell = 0;
    return recv(socket_.Get(), &doorBell, 1, MSG_PEEK | MSG_DONTWAIT) == 1 ? std::optional(doorBell)
                                                                           : std::nullopt;
}

}  // namespace kelvo
