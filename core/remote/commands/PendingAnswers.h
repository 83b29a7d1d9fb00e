#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/foundation/Bytes.h"

namespace kelvo::VORN_NET {

// The requests that wait for an answer. An answer names no request: it goes to the oldest one that
// awaits its name on its connection. Thread-safe.
class PendingAnswers {
public:
    using Id = uint64_t;
    // Called exactly once, with no lock held; without a payload when no answer came.
    using Finish = std::function<void(std::optional<Bytes> payload)>;

    // `isAlwaysAnswered`: an answer that comes too late must not be taken for that of a later request.
    Id AddPending(int link, std::string_view reply, bool isAlwaysAnswered, Finish finish);
    void Done(int link, std::string_view reply, Bytes payload);
    // Both do nothing to a request that is over.
    void TimeOut(Id id);
    void Cancel(Id id);
    // Ends the requests of the connections for which `isLost` holds.
    void Reset(const std::function<bool(int link)>& isLost);

private:
    struct Pending {
        Id id;
        int link;
        std::string_view reply;
        bool outlastsTimeOut;
        Finish finish;  // empty: timed out, and only here to take its late answer
    };

    void End(Id id, bool timedOut);

    std::mutex mutex_;
    Id lastId_ = 0;
    std::list<Pending> pending_;
};

}  // namespace kelvo::VORN_NET
