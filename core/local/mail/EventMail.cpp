#include "core/local/mail/EventMail.h"

namespace kelvo {

bool EventMail::Start() {
    const bool running = service_.KeepRunning();
    using enum CommonProcThread::Where;
    jobs_.AddJob(MailQueue::kWriteInterval, Worker, {[this] { WriteJob(); }});
    jobs_.AddJob(MailComposer::kInterval, Worker, {[this] { composer_.ComposeEventMails(); }});
    jobs_.Start();
    return running;
}

void EventMail::WriteJob() {
    if (service_.KeepRunning())
        queue_.WriteJob(std::bind_front(&MailService::Write, &service_));
}

}  // namespace kelvo
