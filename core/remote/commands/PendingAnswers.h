#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/foundation/Bytes.h"
#include "core/protocol/CommandTable.h"

namespace kelvo::VORN_NET {

// The requests that wait for an answer. An answer names no request, and the answers of one name on one
// connection come in the order of their requests: each goes to the oldest request that awaits it.
//
// A request that has timed out leaves a claim on its answer behind, as does a request that is sent
// without a wait for its answer: an answer that comes while a claim stands is the claim's, not a later
// request's. Whether a claim's answer was lost or is late cannot be told. A claim ends with its answer,
// or once that answer has become unlikely to come.
//
// How a request waits follows from what a late or second send of it costs:
// - A harmless one (a read, a whole block, a stop) is sent at once behind claims, once more for each, and
//   takes the answer that follows theirs, which is one of its own either way; each copy leaves a claim in
//   turn. Behind requests of its name that await their answers it goes at once too where no answer
//   carries more than its receipt, and otherwise as soon as they have their answers or have timed out.
//   It is never refused for waiting, and never ended by another request. A go-to goes the same way, but
//   not once its answer time from the call is over.
// - One that must not be sent twice waits until no request or claim of its name is before it; one that
//   could not be sent within its answer time from the call is never sent, nor are those of its name
//   behind it that may not be sent twice either.
// - A harmful one (a switch, a start, a step) whose answer is a receipt goes at once behind those of its
//   name, unless an answer before it is overdue: one that has taken half as long again as the line's
//   answers have of late, and at least 1/10 of its answer time. An answer that the recorder gives after
//   a camera's work is not, once a beat that went after its request has been answered, as that request
//   has then reached the recorder and waits for the camera alone (see Reached). Behind an overdue answer it
//   waits, but never longer than that from its making, nor less than 3/10 of its answer time; by then it goes
//   or is refused. One that goes ends the harmful ones of its connection made before it that still wait. So a
//   click is done soon after it is made, in the order made, or not at all, and on a line that loses
//   nothing, every click goes.
// The line's answers are those of requests that the recorder answers at once from what it holds, not
// those that wait for a camera or a save. What they have taken of late is the line's time; so is, as
// soon as it is longer, how long the oldest beat of the line still unanswered has been out (see
// Unanswered), so that the line's time follows a line that has just slowed before any slow answer has
// come.
//
// Where requests whose answers are receipts are out side by side, an answer is that of the oldest, but
// may stand for a later one whose own was lost: each is told of its answer once all of them have had
// one, and none is when one of them times out, as it cannot be told which answer was lost.
//
// A request may carry an echo, a value that the recorder sends back in its answer and in its notice that it
// did not carry it out, as the recorder answers some requests of one name in the order in which their work
// ends; and the value that an older recorder echoes in its place, if any. An answer that brings an echo is
// that of the oldest request of its name with that echo, or without one, and stands for no other; one
// without, as from a recorder older still, goes as above.
// Thread-safe.
class PendingAnswers {
public:
    using Id = uint64_t;
    // The echo of a request, or of an answer, that carries none.
    static constexpr int32_t kNoEcho = -1;
    using Clock = std::chrono::steady_clock;
    // Called exactly once, with no lock held; without a payload when no answer came, and with an empty one
    // when the recorder said that it did not carry the request out (Refused).
    using Finish = std::function<void(std::optional<Bytes> payload)>;
    // Runs `step` once at `due`, on a thread that never waits for an answer, with no lock held. Steps due
    // at the same time run in the order in which they were given.
    using Later = std::function<void(Clock::time_point due, std::function<void()> step)>;
    // Sends the request `times` times; false when it cannot go. Called under the lock, so it must not
    // call back into this, and only queue the packets.
    using Send = std::function<bool(int times)>;

    // How long the oldest beat, a request that times the line and is answered elsewhere, has been out
    // unanswered; zero for none. Called under the lock, so it must not call back into this.
    using Unanswered = std::function<Clock::duration(Clock::time_point now)>;
    // Whether all that went on the link before `after` has reached the recorder, as a beat that went later
    // has been answered. Called under the lock, so it must not call back into this.
    using Reached = std::function<bool(int link, Clock::time_point after)>;

    // `lateness`: how long after its time-out an answer may still come.
    PendingAnswers(std::chrono::milliseconds lateness, Later later, Unanswered unanswered = {},
                   Reached reached = {})
        : lateness_(lateness),
          later_(std::move(later)),
          unanswered_(std::move(unanswered)),
          reached_(std::move(reached)) {}

    struct Kind {
        Cost cost;
        // Its answer tells only that it came: the answers of two such requests may stand for each other.
        bool isReceipt;
        // The recorder answers it at once from what it holds, so its answer times the line.
        bool timesTheLine = false;
    };

    // `reply` names the answer and must outlive this: a name of the command table, never one read from
    // a packet. The request gets `answerTime` from its sending on. One that is refused finishes without
    // a payload, and `send` is never called.
    void AddPending(int link, std::string_view reply, Kind kind, std::chrono::milliseconds answerTime,
                    Finish finish, Send send, int32_t echo = kNoEcho, int32_t olderEcho = kNoEcho);
    // Sends at once a request whose answer nobody waits for, and claims that answer.
    bool AddSent(int link, std::string_view reply, bool timesTheLine, std::chrono::milliseconds answerTime,
                 const std::function<bool()>& send);
    void Done(int link, std::string_view reply, Bytes payload, int32_t echo = kNoEcho);
    // The recorder did not carry out the oldest request whose answer is `reply` on `link` (with `echo`),
    // as it came too late: that answer is not to come. One that awaits it ends with an empty payload.
    void Refused(int link, std::string_view reply, int32_t echo = kNoEcho);
    // Ends, unsent, the requests that still wait for `reply` on `link`.
    void Withdraw(int link, std::string_view reply);
    // Ends the requests of the connections for which `isLost` holds.
    void Reset(const std::function<bool(int link)>& isLost);

    // Where the answers of `reply` on `link` stand.
    enum class AnswersState {
        Settled,  // every answer that was sent for has come, or none was sent for
        Awaited,  // a request waits to be sent or awaits its answer, or a claim stands
        Lost,     // none is awaited, but a claim has ended without its answer since the last came
    };
    AnswersState StateOf(int link, std::string_view reply);
    // For another recorder: the answer times seen so far say nothing of its line.
    void ForgetAnswerTimes();
    // An answer that timed the line and was awaited elsewhere.
    void NoteAnswerTime(Clock::duration took);
    // What the latest answer that times the line took, however long: how slow the line is now.
    void NoteLineTime(Clock::duration took);
    // How long a harmful request with `answerTime` may wait now: what the line takes, half as long
    // again, within 3/10 of `answerTime` and `answerTime`.
    std::chrono::milliseconds HarmfulWait(std::chrono::milliseconds answerTime);

private:
    struct Pending {
        Id id;
        int link;
        std::string_view reply;
        Kind kind;
        std::chrono::milliseconds answerTime;
        Finish finish;                // empty for a claim
        Send send;                    // for a request that waits to be sent
        Clock::time_point sent;       // or made, while it waits
        Id copyOf = 0;                // for a claim on the answer to a copy
        Clock::time_point claimEnds;  // for a claim
        // For a request that waits to be sent and is never sent twice: when it goes no more, even where
        // the step that ends its wait has not run yet.
        Clock::time_point waitEnds = Clock::time_point::max();
        QByteArray answer;       // for one that is held
        Clock::time_point went;  // once its packets had been queued
        int32_t echo = kNoEcho;
        int32_t olderEcho = kNoEcho;

        bool Echoes(int32_t value) const { return value == echo || (value == olderEcho && value != kNoEcho); }
    };
    // What is to be done once the lock is given up.
    struct Outcome {
        std::vector<std::pair<Finish, std::optional<QByteArray>>> finished;
        std::vector<std::pair<Clock::time_point, std::function<void()>>> steps;
    };

    // All under the lock.
    // Without a payload for a request that was refused.
    void Feed(int link, std::string_view reply, int32_t echo, const std::optional<QByteArray>& payload,
              Outcome& outcome);
    void Claim(Pending& request, Clock::time_point ends, Outcome& outcome);
    // Sends what waits and may go now.
    void Release(int link, std::string_view reply, Outcome& outcome);
    // Ends, without an answer, a request that waits, and those of its name behind it that are sent once.
    void EndWaiting(std::list<Pending>::iterator request, Outcome& outcome);
    // A harmful request from here on waits no more.
    void EndHarmfulWait(Id id);
    bool MayGo(const Pending& request, Clock::time_point now) const;
    // What the line's answers have taken of late, half as long again, within `least` and `answerTime`, or
    // `most` where it is given.
    std::chrono::milliseconds FollowingTheLine(std::chrono::milliseconds answerTime, int leastTenths,
                                               Clock::time_point now,
                                               std::optional<std::chrono::milliseconds> most = {}) const;
    void KeepAnswerTime(Clock::duration took);
    bool IsOverdue(const Pending& sent, Clock::time_point now) const;
    // Overdue, and not known to be waiting for the recorder's work only.
    bool HoldsBack(const Pending& sent, Clock::time_point now) const;
    // Tells the held answers of a name: with their answers, or none where one of them is in doubt.
    void EndHeld(int link, std::string_view reply, bool isInDoubt, Outcome& outcome);
    void DropEndedClaims(int link, std::string_view reply);

    void TimeOut(Id id);
    void EndClaim(Id id);
    void GiveUp(Id id);
    void Run(Outcome outcome);

    const std::chrono::milliseconds lateness_;
    const Later later_;
    const Unanswered unanswered_;
    const Reached reached_;
    std::mutex mutex_;
    Id lastId_ = 0;
    std::list<Pending> sent_;                  // in the order in which they went out
    std::list<Pending> waiting_;               // in the order in which they were made
    std::list<Pending> held_;                  // answered, until those sent beside them have been
    std::deque<Clock::duration> answerTimes_;  // the latest, of the line's answers that came in time
    Clock::duration lineTime_{};               // of the latest of them, in time or not
    // By link and reply, where a claim has ended without its answer since the last answer came. The
    // replies are the command table's.
    std::set<std::pair<int, std::string_view>> lost_;
};

}  // namespace kelvo::VORN_NET
