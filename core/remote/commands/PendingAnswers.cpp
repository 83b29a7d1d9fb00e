#include "core/remote/commands/PendingAnswers.h"

#include <algorithm>

namespace kelvo::VORN_NET {
namespace {

// A request is sent at most this often, however many claims are before it.
constexpr int kMostCopies = 4;
// The answers to the copies of a request come right behind its own, unless the recorder is slower by
// this.
constexpr auto kCopyMargin = std::chrono::milliseconds(200);
// An answer is overdue once it has taken half as long again as the slowest of the line's latest answers,
// and at least this share of its request's answer time. A harmful request waits behind one for as long,
// and for at least the second share, but never beyond its answer time: a click is carried out soon after
// it is made or not at all, and "soon" follows the line.
constexpr int kLeastOverdueTenths = 1;
constexpr int kLeastHarmfulWaitTenths = 3;
constexpr int kPerLineAnswerTenths = 15;
constexpr size_t kAnswerTimesKept = 8;

}  // namespace

void PendingAnswers::AddPending(int link, std::string_view reply, Kind kind,
                                std::chrono::milliseconds answerTime, Finish finish, Send send, int32_t echo,
                                int32_t olderEcho) {
    std::unique_lock lock(mutex_);
    Pending& request = waiting_.emplace_back(
        Pending{++lastId_, link, reply, kind, answerTime, std::move(finish), std::move(send), Clock::now()});
    request.echo = echo;
    request.olderEcho = olderEcho;
    const Id id = request.id;
    const auto made = request.sent;
    if (kind.cost == Cost::Harmful)
        request.waitEnds = made + FollowingTheLine(answerTime, kLeastHarmfulWaitTenths, made);
    else if (kind.cost == Cost::Once)
        request.waitEnds = made + answerTime;
    const auto waitEnds = request.waitEnds;
    Outcome outcome;
    // A claim whose time is up stands for no answer, even where the step that ends it has not run yet.
    DropEndedClaims(link, reply);
    Release(link, reply, outcome);
    // Not before the time-outs of those ahead of it, which run first and may still let it go.
    if (std::ranges::find(waiting_, id, &Pending::id) != waiting_.end()) {
        if (kind.cost == Cost::Harmful)
            outcome.steps.emplace_back(waitEnds, [this, id] { EndHarmfulWait(id); });
        if (kind.cost != Cost::Harmless)
            outcome.steps.emplace_back(made + answerTime, [this, id] { GiveUp(id); });
    }
    lock.unlock();
    Run(std::move(outcome));
}

bool PendingAnswers::AddSent(int link, std::string_view reply, bool timesTheLine,
                             std::chrono::milliseconds answerTime, const std::function<bool()>& send) {
    const auto now = Clock::now();
    std::unique_lock lock(mutex_);
    Pending& claim = sent_.emplace_back(Pending{
        ++lastId_, link, reply, {Cost::Harmless, false, timesTheLine}, answerTime, nullptr, nullptr, now});
    if (!send()) {
        sent_.pop_back();
        return false;
    }
    Outcome outcome;
    Claim(claim, now + answerTime + lateness_, outcome);
    lock.unlock();
    Run(std::move(outcome));
    return true;
}

void PendingAnswers::Done(int link, std::string_view reply, Bytes payload, int32_t echo) {
    std::unique_lock lock(mutex_);
    Outcome outcome;
    Feed(link, reply, echo, ToByteArray(payload), outcome);
    lock.unlock();
    Run(std::move(outcome));
}

void PendingAnswers::Refused(int link, std::string_view reply, int32_t echo) {
    std::unique_lock lock(mutex_);
    Outcome outcome;
    Feed(link, reply, echo, std::nullopt, outcome);
    lock.unlock();
    Run(std::move(outcome));
}

void PendingAnswers::Feed(int link, std::string_view reply, int32_t echo,
                          const std::optional<QByteArray>& payload, Outcome& outcome) {
    const auto now = Clock::now();
    const auto isKey = [&](const Pending& request) { return request.link == link && request.reply == reply; };
    const auto isAwaited = [&](const Pending& request) { return isKey(request) && request.finish; };
    const auto isEchoed = [&](const Pending& request) {
        return isKey(request) && (echo == kNoEcho || request.echo == kNoEcho || request.Echoes(echo));
    };
    const auto oldest = std::ranges::find_if(sent_, isEchoed);
    if (oldest == sent_.end())
        return;
    // An answer that names its request by its echo is that request's own.
    const bool isOwn = echo != kNoEcho && oldest->Echoes(echo);
    const Id id = oldest->id;
    const auto took = now - oldest->sent;
    if (oldest->kind.timesTheLine && took <= oldest->answerTime)
        KeepAnswerTime(took);
    if (!oldest->finish) {
        sent_.erase(oldest);
    } else if (!payload) {
        // Which of those sent beside it got its own answer cannot be told, as for one timed out.
        if (!isOwn)
            EndHeld(link, reply, true, outcome);
        outcome.finished.emplace_back(std::move(oldest->finish), QByteArray());
        sent_.erase(oldest);
    } else {
        for (Pending& copy : sent_) {
            if (copy.copyOf == id)
                Claim(copy, std::min(copy.claimEnds, now + 2 * took + kCopyMargin), outcome);
        }
        const bool isBeside =
            !isOwn && oldest->kind.isReceipt && std::ranges::any_of(sent_, [&](const Pending& other) {
                return isAwaited(other) && other.id != id;
            });
        if (isBeside) {
            oldest->answer = *payload;
            held_.splice(held_.end(), sent_, oldest);
        } else {
            Finish finish = std::move(oldest->finish);
            sent_.erase(oldest);
            EndHeld(link, reply, false, outcome);
            outcome.finished.emplace_back(std::move(finish), *payload);
        }
    }
    if (std::ranges::none_of(sent_, isAwaited))
        EndHeld(link, reply, false, outcome);
    if (payload && std::ranges::none_of(sent_, isKey))
        lost_.erase({link, reply});
    DropEndedClaims(link, reply);
    Release(link, reply, outcome);
}

void PendingAnswers::Claim(Pending& request, Clock::time_point ends, Outcome& outcome) {
    request.claimEnds = ends;
    outcome.steps.emplace_back(ends, [this, id = request.id] { EndClaim(id); });
}

// Requests of one name go in the order in which they were made. A harmful one that has waited for
// too long goes no more, and one that goes ends those of its connection made before it that still wait:
// none is carried out after a later one.
void PendingAnswers::Release(int link, std::string_view reply, Outcome& outcome) {
    const auto isKey = [&](const Pending& request) { return request.link == link && request.reply == reply; };
    const auto now = Clock::now();
    for (auto next = std::ranges::find_if(waiting_, isKey); next != waiting_.end();
         next = std::find_if(next, waiting_.end(), isKey)) {
        // A step that a loaded machine runs late does not let a request go after its wait.
        const bool isWaitOver = now >= next->waitEnds;
        if (isWaitOver || !MayGo(*next, now)) {
            if (!isWaitOver)
                return;
            EndWaiting(next, outcome);
            next = waiting_.begin();
            continue;
        }

        const auto request = next++;
        sent_.splice(sent_.end(), waiting_, request);
        request->sent = now;
        const auto ahead = std::ranges::count_if(
            sent_, [&](const Pending& sent) { return isKey(sent) && sent.id != request->id; });
        const bool isCopied = !reply.empty() && MaySendTwice(request->kind.cost);
        const int copies = isCopied ? int(std::min<std::ptrdiff_t>(ahead, kMostCopies - 1)) : 0;
        for (int copy = 0; copy < copies; ++copy) {
            Pending& claim =
                sent_.emplace_back(Pending{++lastId_, link, request->reply, request->kind,
                                           request->answerTime, nullptr, nullptr, now, request->id});
            claim.echo = request->echo;
            claim.olderEcho = request->olderEcho;
            Claim(claim, now + request->answerTime + lateness_, outcome);
        }
        if (!std::exchange(request->send, nullptr)(1 + copies)) {
            outcome.finished.emplace_back(std::move(request->finish), std::nullopt);
            const Id id = request->id;
            std::erase_if(sent_, [id](const Pending& sent) { return sent.id == id || sent.copyOf == id; });
            continue;
        }
        request->went = Clock::now();
        outcome.steps.emplace_back(now + request->answerTime, [this, id = request->id] { TimeOut(id); });
        if (request->kind.cost == Cost::Harmful) {
            for (auto older = waiting_.begin(); older != waiting_.end();) {
                if (older->link == link && older->kind.cost == Cost::Harmful && older->id < request->id) {
                    outcome.finished.emplace_back(std::move(older->finish), std::nullopt);
                    older = waiting_.erase(older);
                } else {
                    ++older;
                }
            }
            next = std::find_if(waiting_.begin(), waiting_.end(), isKey);
        }
    }
}

// Whether anything of its name before it holds the request back. A request without an answer never
// waits.
bool PendingAnswers::MayGo(const Pending& request, Clock::time_point now) const {
    if (request.reply.empty())
        return true;
    const auto isKey = [&](const Pending& sent) {
        return sent.link == request.link && sent.reply == request.reply;
    };
    const auto isAwaited = [&](const Pending& sent) { return isKey(sent) && sent.finish; };
    const bool isReceipt = request.kind.isReceipt;
    if (request.kind.cost == Cost::Once || (request.kind.cost == Cost::Harmful && !isReceipt))
        return std::ranges::none_of(sent_, isKey);
    const bool isBehindReceipts = std::ranges::all_of(
        sent_, [&](const Pending& sent) { return !isAwaited(sent) || sent.kind.isReceipt; });
    if (request.kind.cost == Cost::Harmful) {
        return isBehindReceipts && std::ranges::none_of(sent_, [&](const Pending& sent) {
                   return isKey(sent) && HoldsBack(sent, now);
               });
    }
    return !isReceipt ? std::ranges::none_of(sent_, isAwaited) : isBehindReceipts;
}

std::chrono::milliseconds PendingAnswers::FollowingTheLine(
    std::chrono::milliseconds answerTime, int leastTenths, Clock::time_point now,
    std::optional<std::chrono::milliseconds> most) const {
    auto slowest = answerTimes_.empty() ? Clock::duration() : std::ranges::max(answerTimes_);
    if (unanswered_)
        slowest = std::max(slowest, unanswered_(now));
    const auto following =
        std::chrono::duration_cast<std::chrono::milliseconds>(slowest * kPerLineAnswerTenths / 10);
    return std::clamp(following, answerTime * leastTenths / 10,
                      std::max(most.value_or(answerTime), answerTime));
}

// A claim whose request has timed out is, unless the line's latest answer has taken longer than that
// time: on a line slower than the answer time, an answer is overdue for that line, not for the time. A
// line that has stalled answers nothing, so the stall does not lengthen what it is judged by.
bool PendingAnswers::IsOverdue(const Pending& sent, Clock::time_point now) const {
    const auto line =
        std::chrono::duration_cast<std::chrono::milliseconds>(lineTime_ * kPerLineAnswerTenths / 10);
    return now - sent.sent > FollowingTheLine(sent.answerTime, kLeastOverdueTenths, now, line);
}

// An answer that the recorder gives once a camera has done its part, to a request that has reached it, is
// slow by the camera, not by the line: it holds nothing back.
bool PendingAnswers::HoldsBack(const Pending& sent, Clock::time_point now) const {
    if (!IsOverdue(sent, now))
        return false;
    return sent.kind.timesTheLine || !reached_ || sent.went == Clock::time_point() ||
           !reached_(sent.link, sent.went);
}

std::chrono::milliseconds PendingAnswers::HarmfulWait(std::chrono::milliseconds answerTime) {
    const std::lock_guard lock(mutex_);
    return FollowingTheLine(answerTime, kLeastHarmfulWaitTenths, Clock::now());
}

void PendingAnswers::NoteAnswerTime(Clock::duration took) {
    const std::lock_guard lock(mutex_);
    KeepAnswerTime(took);
}

void PendingAnswers::KeepAnswerTime(Clock::duration took) {
    answerTimes_.push_back(took);
    if (answerTimes_.size() > kAnswerTimesKept)
        answerTimes_.pop_front();
}

void PendingAnswers::EndHeld(int link, std::string_view reply, bool isInDoubt, Outcome& outcome) {
    for (auto held = held_.begin(); held != held_.end();) {
        if (held->link == link && held->reply == reply) {
            outcome.finished.emplace_back(std::move(held->finish),
                                          isInDoubt ? std::nullopt : std::optional(held->answer));
            held = held_.erase(held);
        } else {
            ++held;
        }
    }
}

// The request's time is up: from here on it claims the answer that may still come.
void PendingAnswers::TimeOut(Id id) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(sent_, id, &Pending::id);
    if (found == sent_.end() || !found->finish)
        return;
    Outcome outcome;
    const int link = found->link;
    const std::string_view reply = found->reply;
    // Which of those sent beside it got its own answer cannot be told.
    EndHeld(link, reply, true, outcome);
    outcome.finished.emplace_back(std::exchange(found->finish, nullptr), std::nullopt);
    if (reply.empty())
        sent_.erase(found);
    else
        Claim(*found, Clock::now() + lateness_, outcome);
    DropEndedClaims(link, reply);
    Release(link, reply, outcome);
    lock.unlock();
    Run(std::move(outcome));
}

void PendingAnswers::EndClaim(Id id) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(sent_, id, &Pending::id);
    if (found == sent_.end() || found->finish)
        return;
    Outcome outcome;
    const int link = found->link;
    const std::string_view reply = found->reply;
    DropEndedClaims(link, reply);
    Release(link, reply, outcome);
    lock.unlock();
    Run(std::move(outcome));
}

// The request could not go within its time: sent later, it would be carried out when nobody expects it.
// Nor do the requests of its name behind it that may not be sent twice: they were made on the
// understanding that it goes first.
void PendingAnswers::GiveUp(Id id) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(waiting_, id, &Pending::id);
    if (found == waiting_.end())
        return;
    Outcome outcome;
    const int link = found->link;
    const std::string_view reply = found->reply;
    EndWaiting(found, outcome);
    Release(link, reply, outcome);
    lock.unlock();
    Run(std::move(outcome));
}

void PendingAnswers::EndWaiting(std::list<Pending>::iterator found, Outcome& outcome) {
    const int link = found->link;
    const std::string_view reply = found->reply;
    const bool isSentOnce = !MaySendTwice(found->kind.cost);
    outcome.finished.emplace_back(std::move(found->finish), std::nullopt);
    for (auto request = std::next(found); request != waiting_.end();) {
        if (isSentOnce && !MaySendTwice(request->kind.cost) && request->link == link &&
            request->reply == reply) {
            outcome.finished.emplace_back(std::move(request->finish), std::nullopt);
            request = waiting_.erase(request);
        } else {
            ++request;
        }
    }
    waiting_.erase(found);
}

void PendingAnswers::EndHarmfulWait(Id id) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(waiting_, id, &Pending::id);
    if (found == waiting_.end())
        return;
    found->waitEnds = std::min(found->waitEnds, Clock::now());
    Outcome outcome;
    Release(found->link, found->reply, outcome);
    lock.unlock();
    Run(std::move(outcome));
}

void PendingAnswers::Withdraw(int link, std::string_view reply) {
    std::vector<Finish> ended;
    std::unique_lock lock(mutex_);
    for (auto request = waiting_.begin(); request != waiting_.end();) {
        if (request->link == link && request->reply == reply) {
            ended.push_back(std::move(request->finish));
            request = waiting_.erase(request);
        } else {
            ++request;
        }
    }
    lock.unlock();
    for (const Finish& finish : ended)
        finish(std::nullopt);
}

void PendingAnswers::ForgetAnswerTimes() {
    const std::lock_guard lock(mutex_);
    answerTimes_.clear();
    lineTime_ = {};
}

void PendingAnswers::NoteLineTime(Clock::duration took) {
    const std::lock_guard lock(mutex_);
    lineTime_ = took;
}

void PendingAnswers::Reset(const std::function<bool(int)>& isLost) {
    std::vector<Finish> ended;
    std::unique_lock lock(mutex_);
    for (std::list<Pending>* requests : {&sent_, &waiting_, &held_}) {
        for (Pending& request : *requests) {
            if (isLost(request.link) && request.finish)
                ended.push_back(std::move(request.finish));
        }
        requests->remove_if([&](const Pending& request) { return isLost(request.link); });
    }
    std::erase_if(lost_, [&](const auto& key) { return isLost(key.first); });
    lock.unlock();
    for (const Finish& finish : ended)
        finish(std::nullopt);
}

// Claims before a request that awaits its answer stay: its copies were sent for them.
void PendingAnswers::DropEndedClaims(int link, std::string_view reply) {
    const auto isKey = [&](const Pending& request) { return request.link == link && request.reply == reply; };
    auto after = sent_.begin();
    for (auto it = sent_.begin(); it != sent_.end(); ++it) {
        if (isKey(*it) && it->finish)
            after = std::next(it);
    }
    const auto now = Clock::now();
    while (after != sent_.end()) {
        if (isKey(*after) && !after->finish && after->claimEnds <= now) {
            lost_.emplace(link, after->reply);
            after = sent_.erase(after);
        } else {
            ++after;
        }
    }
}

PendingAnswers::AnswersState PendingAnswers::StateOf(int link, std::string_view reply) {
    const std::lock_guard lock(mutex_);
    DropEndedClaims(link, reply);
    const auto isKey = [&](const Pending& request) { return request.link == link && request.reply == reply; };
    if (std::ranges::any_of(sent_, isKey) || std::ranges::any_of(waiting_, isKey) ||
        std::ranges::any_of(held_, isKey))
        return AnswersState::Awaited;
    return lost_.contains({link, reply}) ? AnswersState::Lost : AnswersState::Settled;
}

void PendingAnswers::Run(Outcome outcome) {
    for (auto& [due, step] : outcome.steps)
        later_(due, std::move(step));
    for (auto& [finish, payload] : outcome.finished)
        finish(payload ? std::optional(AsBytes(*payload)) : std::nullopt);
}

}  // namespace kelvo::VORN_NET
