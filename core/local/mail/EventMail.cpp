#include "core/local/mail/EventMail.h"

#include <QDeadlineTimer>

namespace kelvo {
namespace {

constexpr auto kFinishLimit = 10s;

}  // namespace

bool EventMail::Start() {
    const bool running = service_.KeepRunning();
    using enum CommonProcThread::Where;
    jobs_.AddJob(MailQueue::kWriteInterval, Worker, {[this] { WriteJob(); }});
    jobs_.AddJob(MailComposer::kInterval, Worker, {[this] { composer_.ComposeEventMails(); }});
    jobs_.Start();
    return running;
}

bool EventMail::Finish() {
    jobs_.Stop();
    composer_.Finish();
    for (const QDeadlineTimer deadline(kFinishLimit); !queue_.IsEmpty() || !service_.WaitUntilIdle();
         WriteJob()) {
        if (deadline.hasExpired() || !service_.KeepRunning())
            return false;
    }
    return true;
}

void EventMail::WriteJob() {
    if (service_.KeepRunning())
        queue_.WriteJob(std::bind_front(&MailService::Write, &service_));
}

}  // namespace kelvo
