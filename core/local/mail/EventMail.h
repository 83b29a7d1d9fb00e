#pragma once

#include "core/foundation/CommonProcThread.h"
#include "core/foundation/LogFileManager.h"
#include "core/local/mail/MailComposer.h"
#include "core/local/mail/MailService.h"

namespace kelvo {

// The way from an event to postrunner, on a thread of its own.
class EventMail {
public:
    EventMail(const SettingsStore& settings, const StorageSystem& storage, QString program,
              CLogFileManager& logs, const Clock& clock)
        : logs_(logs), service_(std::move(program)), queue_(clock), composer_(settings, storage, queue_) {}

    // False when postrunner cannot be started. It is tried again at every pass.
    bool Start();
    void Request(int channel, FileTime time, const QString& text) { composer_.Request(channel, time, text); }
    // Makes the mails of the events that wait, with their pictures or without. The store may go after it.
    void EndComposing();
    // Sends what still waits, until the deadline at most, and ends postrunner. Returns the mails that
    // have not been sent by then: nothing keeps them for the next start. A mail that postrunner ended
    // with, at any time, is named in the system log and handed to the next postrunner first.
    [[nodiscard]] std::vector<Mail> Finish(QDeadlineTimer deadline);

private:
    // Each block waits a while for the service, or all until the deadline.
    void WriteJob(std::optional<QDeadlineTimer> deadline = std::nullopt);
    void SendAgain();

    CLogFileManager& logs_;
    MailService service_;
    MailQueue queue_;
    MailComposer composer_;
    CommonProcThread jobs_{"EventMail"};
    bool isComposing_ = true;
};

}  // namespace kelvo
