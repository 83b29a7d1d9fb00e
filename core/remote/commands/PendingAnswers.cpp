#include "core/remote/commands/PendingAnswers.h"

#include <algorithm>

namespace kelvo::VORN_NET {
namespace {

// A request is sent at most this often, however many claims are before it.
constexpr int kMostCopies = 4;
// The answers to the copies of a request come right behind its own, unless the recorder is slower by this.
constexpr auto kCopyMargin = std::chrono::milliseconds(200);

}  // namespace

PendingAnswers::Ticket PendingAnswers::AddPending(int link, std::string_view reply, bool isAlwaysAnswered,
                                                  bool isRead, Finish finish) {
    const auto now = Clock::now();
    const std::lock_guard lock(mutex_);
    DropEndedClaims(link, reply, now);
    const auto claims = std::ranges::count_if(pending_, [&](const Pending& request) {
        return request.link == link && request.reply == reply && !request.finish;
    });
    const Id id = ++lastId_;
    pending_.push_back({id, link, reply, isAlwaysAnswered, std::move(finish), now});
    const int extra = isAlwaysAnswered && isRead ? int(std::min<std::ptrdiff_t>(claims, kMostCopies - 1)) : 0;
    for (int copy = 0; copy < extra; ++copy)
        pending_.push_back({++lastId_, link, reply, true, nullptr, now, id, now + 2 * lateness_});
    return {id, 1 + extra};
}

void PendingAnswers::Done(int link, std::string_view reply, Bytes payload) {
    const auto now = Clock::now();
    std::unique_lock lock(mutex_);
    const auto oldest = std::ranges::find_if(
        pending_, [&](const Pending& request) { return request.link == link && request.reply == reply; });
    if (oldest == pending_.end())
        return;
    const Finish finish = std::move(oldest->finish);
    const Id id = oldest->id;
    const auto took = now - oldest->sent;
    pending_.erase(oldest);
    if (finish) {
        for (Pending& claim : pending_) {
            if (claim.copyOf == id)
                claim.claimEnds = now + 2 * took + kCopyMargin;
        }
    }
    DropEndedClaims(link, reply, now);
    lock.unlock();
    if (finish)
        finish(payload);
}

void PendingAnswers::TimeOut(Id id) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(pending_, id, &Pending::id);
    if (found == pending_.end() || !found->finish)
        return;
    const Finish finish = std::exchange(found->finish, nullptr);
    if (found->isAlwaysAnswered)
        found->claimEnds = Clock::now() + lateness_;
    else
        pending_.erase(found);
    lock.unlock();
    finish(std::nullopt);
}

void PendingAnswers::Cancel(Id id) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(pending_, id, &Pending::id);
    if (found == pending_.end() || !found->finish)
        return;
    const Finish finish = std::move(found->finish);
    pending_.remove_if([id](const Pending& request) { return request.id == id || request.copyOf == id; });
    lock.unlock();
    finish(std::nullopt);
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

// Claims before a waiting request stay: its copies were sent for them.
void PendingAnswers::DropEndedClaims(int link, std::string_view reply, Clock::time_point now) {
    const auto isKey = [&](const Pending& request) { return request.link == link && request.reply == reply; };
    auto after = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (isKey(*it) && it->finish)
            after = it;
    }
    for (auto it = after == pending_.end() ? pending_.begin() : std::next(after); it != pending_.end();) {
        if (isKey(*it) && !it->finish && it->claimEnds <= now)
            it = pending_.erase(it);
        else
            ++it;
    }
}

}  // namespace kelvo::VORN_NET
