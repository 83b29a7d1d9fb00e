#include "core/remote/commands/PendingAnswers.h"

#include <algorithm>

namespace kelvo::VORN_NET {
namespace {

// A request is sent at most this often, however many claims are before it.
constexpr int kMostCopies = 4;
// The answers to the copies of a request come right behind its own, and the answer to a request right
// behind a late one before it, unless the recorder is slower by this.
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
    const int extra = isAlwaysAnswered && isRead ? int(std::min<std::ptrdiff_t>(claims, kMostCopies - 1)) : 0;
    pending_.push_back({id, link, reply, isAlwaysAnswered, std::move(finish), now, extra});
    for (int copy = 0; copy < extra; ++copy)
        pending_.push_back({++lastId_, link, reply, true, nullptr, now, 0, id, now + 2 * lateness_});
    return {id, 1 + extra};
}

void PendingAnswers::Done(int link, std::string_view reply, Bytes payload) {
    const auto now = Clock::now();
    std::unique_lock lock(mutex_);
    const auto isKey = [&](const Pending& request) { return request.link == link && request.reply == reply; };
    auto oldest = std::ranges::find_if(pending_, isKey);
    // Another answer has come behind the one that a claim holds: that one was the claim's own.
    if (oldest != pending_.end() && oldest->held) {
        pending_.erase(oldest);
        oldest = std::ranges::find_if(pending_, isKey);
    }
    if (oldest == pending_.end())
        return;
    if (!oldest->finish) {
        const auto waiting = std::find_if(std::next(oldest), pending_.end(), [&](const Pending& request) {
            return isKey(request) && request.finish;
        });
        // A request that was sent once has no answer of its own to spare for the claim.
        if (waiting != pending_.end() && waiting->copies == 0) {
            oldest->held = ToByteArray(payload);
            oldest->heldFor = waiting->id;
            const Id claim = oldest->id;
            lock.unlock();
            later_(kCopyMargin, [this, claim] { Settle(claim); });
            return;
        }
    }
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
    // No other answer can come for it now.
    const auto holding = std::ranges::find_if(
        pending_, [id](const Pending& claim) { return claim.held && claim.heldFor == id; });
    if (holding != pending_.end()) {
        const QByteArray payload = *holding->held;
        const Finish finish = HandOver(holding, found);
        lock.unlock();
        finish(AsBytes(payload));
        return;
    }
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

void PendingAnswers::Settle(Id id) {
    std::unique_lock lock(mutex_);
    const auto claim = std::ranges::find(pending_, id, &Pending::id);
    if (claim == pending_.end() || !claim->held)
        return;
    const QByteArray payload = *claim->held;
    const Finish finish = HandOver(claim, std::ranges::find(pending_, claim->heldFor, &Pending::id));
    lock.unlock();
    if (finish)
        finish(AsBytes(payload));
}

// The answer was the waiting request's, so the claim's was lost: it cannot come behind a later one.
PendingAnswers::Finish PendingAnswers::HandOver(std::list<Pending>::iterator claim,
                                                std::list<Pending>::iterator waiting) {
    pending_.erase(claim);
    if (waiting == pending_.end() || !waiting->finish)
        return nullptr;
    Finish finish = std::move(waiting->finish);
    pending_.erase(waiting);
    return finish;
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
