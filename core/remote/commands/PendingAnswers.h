#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/foundation/Bytes.h"

namespace kelvo::VORN_NET {

// The requests that wait for an answer. An answer names no request, and the answers of one name on one
// connection come in the order of their requests: each goes to the oldest request that awaits it.
//
// A request that is always answered and gets no answer in time leaves a claim on its answer behind, so
// that a late answer is not taken for that of a later request. Whether that answer was lost or is late
// cannot be told, so a later read of the name is sent once more for each claim before it: then one
// of its own answers reaches it either way, and each copy leaves a claim on its answer in turn. Any
// other request is sent once; an answer that a claim before it takes is held instead, with those that
// follow, until one more has come than the requests behind the claim can take (the first was then the
// claim's) or none has come for a moment (the claim's was lost): a late answer comes right before the
// answers to the requests sent after it. Meanwhile a new request of the name waits to be sent, since
// its answer could not be told from those. A claim that no request follows ends when its answer has
// become unlikely to come. Thread-safe.
class PendingAnswers {
public:
    using Id = uint64_t;
    using Clock = std::chrono::steady_clock;
    // Called exactly once, with no lock held; without a payload when no answer came.
    using Finish = std::function<void(std::optional<Bytes> payload)>;
    // Runs `step` once after `delay`, on any thread, with no lock held.
    using Later = std::function<void(std::chrono::milliseconds delay, std::function<void()> step)>;
    // Sends the request `times` times, at once or later, with no lock held; false when it cannot go.
    using Send = std::function<bool(int times)>;

    // `lateness`: how long after its time-out an answer may still come.
    PendingAnswers(std::chrono::milliseconds lateness, Later later)
        : lateness_(lateness), later_(std::move(later)) {}

    // `isAlwaysAnswered`: the recorder answers each such request. `isRead`: sending it again does no harm;
    // other requests are sent once, whatever the claims before them. A request that cannot be sent
    // finishes without a payload.
    Id AddPending(int link, std::string_view reply, bool isAlwaysAnswered, bool isRead, Finish finish,
                  Send send);
    void Done(int link, std::string_view reply, Bytes payload);
    // Both do nothing to a request that is over. After a Cancel the request counts as never sent.
    void TimeOut(Id id);
    void Cancel(Id id);
    // Ends the requests of the connections for which `isLost` holds.
    void Reset(const std::function<bool(int link)>& isLost);

private:
    struct Pending {
        Id id;
        int link;
        std::string_view reply;
        bool isAlwaysAnswered;
        bool isRead;
        Finish finish;  // empty for a claim
        Send send;      // for a request that waits to be sent
        Clock::time_point sent;
        int copies = 0;                              // for a request: how often it was sent once more
        Id copyOf = 0;                               // for a claim on the answer to a copy
        std::optional<Clock::time_point> claimEnds;  // for a claim
        std::vector<QByteArray> held;                // for a claim: answers that may be of those behind it
        uint64_t holdRound = 0;                      // counts them
    };
    using Release = std::vector<std::tuple<Id, Send, int>>;
    // What is to be done once the lock is given up.
    struct Outcome {
        std::vector<std::pair<Id, uint64_t>> holds;
        std::vector<std::pair<Finish, std::optional<QByteArray>>> finished;
        Release released;
    };

    // All under the lock.
    int CopiesFor(int link, std::string_view reply, bool isAlwaysAnswered, bool isRead) const;
    void Feed(int link, std::string_view reply, const QByteArray& payload, Outcome& outcome);
    void Hold(Pending& claim, const QByteArray& payload, Outcome& outcome);
    void Settle(std::list<Pending>::iterator claim, Outcome& outcome);
    // The requests of the name that may be sent now, with how often.
    Release Released(int link, std::string_view reply);
    void DropEndedClaims(int link, std::string_view reply, Clock::time_point now);

    void Settle(Id claim, uint64_t round);
    void Run(Outcome outcome);

    const std::chrono::milliseconds lateness_;
    const Later later_;
    std::mutex mutex_;
    Id lastId_ = 0;
    std::list<Pending> pending_;
};

}  // namespace kelvo::VORN_NET
