#include "core/local/mail/EventMail.h"

#include <QBuffer>

#include "core/foundation/Texts.h"
#include "core/mail/EmailStream.h"

namespace kelvo {
namespace {

std::optional<Mail> Decoded(QByteArray block) {
    QBuffer input(&block);
    input.open(QIODevice::ReadOnly);
    return EmailStream::Read(input);
}

}  // namespace

bool EventMail::Start() {
    const bool running = service_.KeepRunning();
    using enum CommonProcThread::Where;
    jobs_.AddJob(MailQueue::kWriteInterval, Worker, {[this] { WriteJob(); }});
    jobs_.AddJob(MailComposer::kInterval, Worker, {[this] { composer_.ComposeEventMails(); }});
    jobs_.Start();
    return running;
}

void EventMail::EndComposing() {
    if (!std::exchange(isComposing_, false))
        return;
    jobs_.Stop();
    composer_.Finish();
}

std::vector<Mail> EventMail::Finish(QDeadlineTimer deadline) {
    EndComposing();
    while (!deadline.hasExpired() && service_.KeepRunning() &&
           (!queue_.IsEmpty() || !service_.WaitUntilIdle(deadline)))
        WriteJob(deadline);

    QByteArray handed = service_.Stop(deadline);
    QByteArrayList unsent = service_.TakeFailed() + service_.TakeUnconfirmed();
    if (!handed.isEmpty())
        unsent.append(std::move(handed));
    unsent += queue_.TakeAll();
    std::vector<Mail> mails;
    for (QByteArray& block : unsent) {
        if (std::optional<Mail> mail = Decoded(std::move(block)))
            mails.push_back(std::move(*mail));
    }
    return mails;
}

void EventMail::WriteJob(std::optional<QDeadlineTimer> deadline) {
    const bool running = service_.KeepRunning();
    SendAgain();
    if (running) {
        queue_.WriteJob([&](const QByteArray& block) {
            return deadline ? service_.Write(block, *deadline) : service_.Write(block);
        });
    }
    SendAgain();
}

// Of a mail that postrunner ended with, nobody knows whether it left: it goes again, which the log tells.
// One that it could not send after its tries is named.
void EventMail::SendAgain() {
    const auto log = [this](const QByteArrayList& blocks, Text text) {
        for (const QByteArray& block : blocks) {
            if (const std::optional<Mail> mail = Decoded(block))
                logs_.WriteLog(LogKind::System, UiText(text) + mail->to + " \"" + mail->subject + '"');
        }
    };
    log(service_.TakeFailed(), Text::SendMailFailed);
    QByteArrayList blocks = service_.TakeUnconfirmed();
    log(blocks, Text::MailNotConfirmed);
    queue_.PutBack(std::move(blocks));
}

}  // namespace kelvo
