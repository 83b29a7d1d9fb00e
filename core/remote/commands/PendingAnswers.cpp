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

int PendingAnswers::CopiesFor(int link, std::string_view reply, bool isAlwaysAnswered, bool isRead) const {
    if (!isAlwaysAnswered || !isRead)
        return 0;
    const auto claims = std::ranges::count_if(pending_, [&](const Pending& request) {
        return request.link == link && request.reply == reply && !request.finish;
    });
    return int(std::min<std::ptrdiff_t>(claims, kMostCopies - 1));
}

PendingAnswers::Id PendingAnswers::AddPending(int link, std::string_view reply, bool isAlwaysAnswered,
                                              bool isRead, Finish finish, Send send) {
    const auto now = Clock::now();
    std::unique_lock lock(mutex_);
    DropEndedClaims(link, reply, now);
    const Id id = ++lastId_;
    const bool isHeld = std::ranges::any_of(pending_, [&](const Pending& request) {
        return request.link == link && request.reply == reply && !request.held.empty();
    });
    if (isHeld) {
        pending_.push_back(
            {id, link, reply, isAlwaysAnswered, isRead, std::move(finish), std::move(send), now});
        return id;
    }
    const int extra = CopiesFor(link, reply, isAlwaysAnswered, isRead);
    pending_.push_back({id, link, reply, isAlwaysAnswered, isRead, std::move(finish), nullptr, now, extra});
    for (int copy = 0; copy < extra; ++copy)
        pending_.push_back(
            {++lastId_, link, reply, true, true, nullptr, nullptr, now, 0, id, now + 2 * lateness_});
    lock.unlock();
    if (!send(1 + extra))
        Cancel(id);
    return id;
}

void PendingAnswers::Done(int link, std::string_view reply, Bytes payload) {
    std::unique_lock lock(mutex_);
    Outcome outcome;
    Feed(link, reply, ToByteArray(payload), outcome);
    outcome.released = Released(link, reply);
    lock.unlock();
    Run(std::move(outcome));
}

// A request that waits to be sent has no answer yet.
void PendingAnswers::Feed(int link, std::string_view reply, const QByteArray& payload, Outcome& outcome) {
    const auto now = Clock::now();
    const auto isKey = [&](const Pending& request) {
        return request.link == link && request.reply == reply && !request.send;
    };
    const auto oldest = std::ranges::find_if(pending_, isKey);
    if (oldest == pending_.end())
        return;
    if (!oldest->held.empty()) {
        // While those behind the claim could have all the answers held, none is known to be the claim's.
        if (std::ssize(oldest->held) < std::count_if(std::next(oldest), pending_.end(), isKey))
            return Hold(*oldest, payload, outcome);
        // One answer more has come than they can take: the first was the claim's own.
        std::vector<QByteArray> answers = std::move(oldest->held);
        pending_.erase(oldest);
        answers.erase(answers.begin());
        answers.push_back(payload);
        for (const QByteArray& answer : answers)
            Feed(link, reply, answer, outcome);
        return;
    }
    if (!oldest->finish) {
        const auto waiting = std::find_if(std::next(oldest), pending_.end(), [&](const Pending& request) {
            return isKey(request) && request.finish;
        });
        // A request that was sent once has no answer of its own to spare for the claim.
        if (waiting != pending_.end() && waiting->copies == 0)
            return Hold(*oldest, payload, outcome);
    }
    Finish finish = std::move(oldest->finish);
    const Id id = oldest->id;
    const auto took = now - oldest->sent;
    pending_.erase(oldest);
    if (finish) {
        for (Pending& claim : pending_) {
            if (claim.copyOf == id)
                claim.claimEnds = now + 2 * took + kCopyMargin;
        }
        outcome.finished.emplace_back(std::move(finish), payload);
    }
    DropEndedClaims(link, reply, now);
}

void PendingAnswers::Hold(Pending& claim, const QByteArray& payload, Outcome& outcome) {
    claim.held.push_back(payload);
    outcome.holds.emplace_back(claim.id, ++claim.holdRound);
}

void PendingAnswers::TimeOut(Id id) {
    std::unique_lock lock(mutex_);
    auto found = std::ranges::find(pending_, id, &Pending::id);
    if (found == pending_.end() || !found->finish)
        return;
    // Never sent, so no answer of its own can come.
    if (found->send) {
        const Finish finish = std::move(found->finish);
        pending_.erase(found);
        lock.unlock();
        return finish(std::nullopt);
    }
    // No other answer can come for it now: what is held before it is settled.
    Outcome outcome;
    const auto holding = std::ranges::find_if(pending_, [&](const Pending& claim) {
        return claim.link == found->link && claim.reply == found->reply && !claim.held.empty();
    });
    if (holding != pending_.end() && holding->id < id) {
        const int link = found->link;
        const std::string_view reply = found->reply;
        Settle(holding, outcome);
        outcome.released = Released(link, reply);
        found = std::ranges::find(pending_, id, &Pending::id);
    }
    if (found != pending_.end() && found->finish) {
        outcome.finished.emplace_back(std::exchange(found->finish, nullptr), std::nullopt);
        if (found->isAlwaysAnswered)
            found->claimEnds = Clock::now() + lateness_;
        else
            pending_.erase(found);
    }
    lock.unlock();
    Run(std::move(outcome));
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

// No further answer has come in time: the claim's was lost, and those held belong to what follows it.
void PendingAnswers::Settle(Id id, uint64_t round) {
    std::unique_lock lock(mutex_);
    const auto claim = std::ranges::find(pending_, id, &Pending::id);
    if (claim == pending_.end() || claim->held.empty() || claim->holdRound != round)
        return;
    const int link = claim->link;
    const std::string_view reply = claim->reply;
    Outcome outcome;
    Settle(claim, outcome);
    outcome.released = Released(link, reply);
    lock.unlock();
    Run(std::move(outcome));
}

void PendingAnswers::Settle(std::list<Pending>::iterator claim, Outcome& outcome) {
    const std::vector<QByteArray> answers = std::move(claim->held);
    const int link = claim->link;
    const std::string_view reply = claim->reply;
    pending_.erase(claim);
    for (const QByteArray& answer : answers)
        Feed(link, reply, answer, outcome);
}

// Once no answer of the name is held: the requests that waited meanwhile, which count the claims before
// them as those sent at once do.
PendingAnswers::Release PendingAnswers::Released(int link, std::string_view reply) {
    const auto isKey = [&](const Pending& request) { return request.link == link && request.reply == reply; };
    Release released;
    if (std::ranges::any_of(pending_,
                            [&](const Pending& request) { return isKey(request) && !request.held.empty(); }))
        return released;
    const auto now = Clock::now();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (!isKey(*it) || !it->send)
            continue;
        it->copies = CopiesFor(link, reply, it->isAlwaysAnswered, it->isRead);
        it->sent = now;
        for (int copy = 0; copy < it->copies; ++copy) {
            pending_.insert(std::next(it), {++lastId_, link, it->reply, true, true, nullptr, nullptr, now, 0,
                                            it->id, now + 2 * lateness_});
        }
        released.emplace_back(it->id, std::exchange(it->send, nullptr), 1 + it->copies);
    }
    return released;
}

void PendingAnswers::Run(Outcome outcome) {
    for (const auto& [claim, round] : outcome.holds)
        later_(kCopyMargin, [this, claim, round] { Settle(claim, round); });
    for (const auto& [finish, payload] : outcome.finished)
        finish(payload ? std::optional(AsBytes(*payload)) : std::nullopt);
    for (auto& [id, send, times] : outcome.released) {
        if (!send(times))
            Cancel(id);
    }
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
