#include "core/video/camera/RequestQueue.h"

#include "core/optolink/Sleep.h"

namespace kelvo {
namespace {

constexpr auto kRetryAfter = 10ms;

}  // namespace

RequestQueue::RequestQueue() : thread_("camera requests", [this](std::stop_token stop) { Run(stop); }) {}

void RequestQueue::Close() {
    std::deque<Request> refused;
    {
        const std::lock_guard lock(mutex_);
        if (closed_)
            return;
        closed_ = true;
    }
    thread_.request_stop();
    // From a write's own `done`, the write that is being sent is that one.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    {
        const std::lock_guard lock(mutex_);
        refused.swap(waiting_);
    }
    for (const Request& request : refused)
        Refuse(request);
}

void RequestQueue::Refuse(const Request& request) {
    if (request.click)
        request.click->Tell(false);
    request.done(false);
}

void RequestQueue::Submit(Request request) {
    std::optional<Request> refused;
    if (request.click)
        request.click->Use();
    {
        const std::lock_guard lock(mutex_);
        const bool full = waiting_.size() >= kLength;
        if (closed_ || (full && request.subject.isEmpty())) {
            refused = std::move(request);
        } else {
            const auto older = std::ranges::find(waiting_, request.subject, &Request::subject);
            if (full && older != waiting_.end()) {
                refused = std::move(*older);
                waiting_.erase(older);
            }
            waiting_.push_back(std::move(request));
            changed_.notify_all();
        }
    }
    if (refused)
        Refuse(*refused);
}

bool RequestQueue::Flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return waiting_.empty() && !sending_; });
}

void RequestQueue::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return !waiting_.empty(); }) && !stop.stop_requested()) {
        const Request request = std::move(waiting_.front());
        waiting_.pop_front();
        sending_ = true;
        lock.unlock();

        if (request.click && !request.click->MaySend()) {
            Refuse(request);
        } else {
            Sent sent = request.send();
            // Where unanswered, only a setting goes again; a click's write only while the click stands.
            const bool again = sent != Sent::Taken &&
                               (sent == Sent::Refused || (!request.click && !request.isOnce)) &&
                               !(request.click && request.click->IsGivenUp());
            if (again && optolink::SleepUntil(optolink::RealNow() + kRetryAfter, stop))
                sent = request.send();
            request.done(sent == Sent::Taken);
        }

        lock.lock();
        sending_ = false;
        changed_.notify_all();
    }
}

}  // namespace kelvo
