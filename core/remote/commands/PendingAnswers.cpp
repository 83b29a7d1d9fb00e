#include "core/remote/commands/PendingAnswers.h"

#include <algorithm>

namespace kelvo::VORN_NET {

PendingAnswers::Id PendingAnswers::AddPending(int link, std::string_view reply, bool isAlwaysAnswered,
                                              Finish finish) {
    const std::lock_guard lock(mutex_);
    pending_.push_back({++lastId_, link, reply, isAlwaysAnswered, std::move(finish)});
    return lastId_;
}

void PendingAnswers::Done(int link, std::string_view reply, Bytes payload) {
    const auto awaitsIt = [&](const Pending& request) {
        return request.link == link && request.reply == reply;
    };
    std::unique_lock lock(mutex_);
    const auto oldest = std::ranges::find_if(pending_, awaitsIt);
    if (oldest == pending_.end())
        return;
    const Finish finish = std::move(oldest->finish);
    pending_.erase(oldest);
    if (finish) {
        lock.unlock();
        return finish(payload);
    }
    // Should the late answer be lost after all, this one was the next request's, which then costs that
    // request its answer but no further one.
    if (const auto next = std::ranges::find_if(pending_, awaitsIt); next != pending_.end())
        next->outlastsTimeOut = false;
}

void PendingAnswers::TimeOut(Id id) {
    End(id, true);
}

void PendingAnswers::Cancel(Id id) {
    End(id, false);
}

void PendingAnswers::Reset(const std::function<bool(int)>& isLost) {
    std::vector<Finish> ended;
    std::unique_lock lock(mutex_);
    for (Pending& request : pending_) {
        if (isLost(request.link) && request.finish)
            ended.push_back(std::move(request.finish));
    }
    pending_.remove_if([&](const Pending& request) { return isLost(request.link); });
    lock.unlock();
    for (const Finish& finish : ended)
        finish(std::nullopt);
}

void PendingAnswers::End(Id id, bool timedOut) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(pending_, id, &Pending::id);
    if (found == pending_.end() || !found->finish)
        return;
    const Finish finish = std::exchange(found->finish, nullptr);
    if (!timedOut || !found->outlastsTimeOut)
        pending_.erase(found);
    lock.unlock();
    finish(std::nullopt);
}

}  // namespace kelvo::VORN_NET
