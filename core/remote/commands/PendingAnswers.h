#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "core/foundation/Bytes.h"

namespace kelvo::VORN_NET {

// The requests that wait for an answer. An answer names no request, and the answers of one name on one
// connection come in the order of their requests: each goes to the oldest request that awaits it.
//
// So that an answer reaches only its own request, a request of a name is sent only once those of that
// name before it have their answers or have timed out. One that has timed out leaves a claim on its
// answer behind, as does a request that is sent without a wait for its answer: an answer that comes
// while a claim stands is the claim's, not a later request's. Whether a claim's answer was lost or is
// late cannot be told. So a read behind claims is sent once more for each, and takes the answer that
// follows theirs, which is one of its own either way; each copy leaves a claim in turn. Any other
// request waits to be sent until no claim is before it. A claim ends with its answer, or once that
// answer has become unlikely to come. A request that could not be sent within its answer time from the
// call is never sent, and ends without an answer, as do the requests of its name behind it that are sent
// only once. A change (sent once, and left unanswered where the recorder cannot make it) waits behind
// those of its name, or their claims, for 2/5 of its answer time at most, and one that goes ends the changes
// of its connection made before it that still wait. So what the user asked for is done soon after it is
// asked, in the order asked, or not at all. Thread-safe.
class PendingAnswers {
public:
    using Id = uint64_t;
    using Clock = std::chrono::steady_clock;
    // Called exactly once, with no lock held; without a payload when no answer came.
    using Finish = std::function<void(std::optional<Bytes> payload)>;
    // Runs `step` once at `due`, on a thread that never waits for an answer, with no lock held. Steps due
    // at the same time run in the order in which they were given.
    using Later = std::function<void(Clock::time_point due, std::function<void()> step)>;
    // Sends the request `times` times; false when it cannot go. Called under the lock, so it must not
    // call back into this, and only queue the packets.
    using Send = std::function<bool(int times)>;

    // `lateness`: how long after its time-out an answer may still come.
    PendingAnswers(std::chrono::milliseconds lateness, Later later)
        : lateness_(lateness), later_(std::move(later)) {}

    // `reply` names the answer and must outlive this: a name of the command table, never one read from
    // a packet. `isAlwaysAnswered`: the recorder answers each such request. `isRead`: sending it again does
    // no harm; other requests are sent once, and those of them that are not always answered are changes.
    // The request is sent at once or within `answerTime`, and gets `answerTime` from its sending on. One
    // that cannot be sent by then finishes without a payload, and so do those of its name made after it
    // that are sent once, if it is one of them.
    void AddPending(int link, std::string_view reply, bool isAlwaysAnswered, bool isRead,
                    std::chrono::milliseconds answerTime, Finish finish, Send send);
    // Sends at once a request whose answer nobody waits for, and claims that answer.
    bool AddSent(int link, std::string_view reply, std::chrono::milliseconds answerTime,
                 const std::function<bool()>& send);
    void Done(int link, std::string_view reply, Bytes payload);
    // Ends the requests of the connections for which `isLost` holds.
    void Reset(const std::function<bool(int link)>& isLost);

private:
    struct Pending {
        Id id;
        int link;
        std::string_view reply;
        bool isCopyable;  // a read that is always answered
        bool isChange;    // a request that is sent once and that the recorder may leave unanswered
        std::chrono::milliseconds answerTime;
        Finish finish;                // empty for a claim
        Send send;                    // for a request that waits to be sent
        Clock::time_point sent;       // or made, while it waits
        Id copyOf = 0;                // for a claim on the answer to a copy
        Clock::time_point claimEnds;  // for a claim
        bool isWaitOver = false;      // for a change that waits to be sent
    };
    // What is to be done once the lock is given up.
    struct Outcome {
        std::vector<std::pair<Finish, std::optional<QByteArray>>> finished;
        std::vector<std::pair<Clock::time_point, std::function<void()>>> steps;
    };

    // All under the lock.
    void Feed(int link, std::string_view reply, const QByteArray& payload, Outcome& outcome);
    void Claim(Pending& request, Clock::time_point ends, Outcome& outcome);
    // Sends what waits and may go now.
    void Release(int link, std::string_view reply, Outcome& outcome);
    // Ends, without an answer, a request that waits, and those of its name behind it that are sent once.
    void EndWaiting(std::list<Pending>::iterator request, Outcome& outcome);
    // A change from here on waits no more.
    void EndChangeWait(Id id);
    void DropEndedClaims(int link, std::string_view reply);

    void TimeOut(Id id);
    void EndClaim(Id id);
    void GiveUp(Id id);
    void Run(Outcome outcome);

    const std::chrono::milliseconds lateness_;
    const Later later_;
    std::mutex mutex_;
    Id lastId_ = 0;
    std::list<Pending> sent_;     // in the order in which they went out
    std::list<Pending> waiting_;  // in the order in which they were made
};

}  // namespace kelvo::VORN_NET
