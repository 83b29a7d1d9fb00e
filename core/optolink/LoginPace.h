#pragma once

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "core/optolink/Endpoint.h"
#include "core/platform/Clock.h"

namespace kelvo::optolink {

// The logins of all links to one account of one camera. Cameras lock an account after a few refused
// logins: once one is refused, the links take turns, ever more rarely, up to one a minute however many
// channels show the camera; any other ending of an attempt brings back the normal pace: a login that goes
// through, and also a camera that does not answer, or has no such stream. Any thread may call it.
class AccountPace {
public:
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{60000};

    // When a link may try again; nothing when it may try now, which takes the turn.
    std::optional<SteadyTime> Take(SteadyTime now);
    // Of an attempt that began at `started`.
    void Refused(SteadyTime started);
    // Of an attempt that ended another way, or that has linked.
    void Resume();

private:
    std::mutex mutex_;
    std::optional<std::chrono::milliseconds> wait_;  // since the last refusal
    SteadyTime next_;
};

// The paces of the accounts that links use, as long as a link uses them.
class LoginPaces {
public:
    // The same for every endpoint with the same camera address, port, account and password.
    std::shared_ptr<AccountPace> For(const Endpoint& endpoint);

private:
    using Key = std::tuple<QString, int, QString, QString>;

    std::mutex mutex_;
    std::map<Key, std::weak_ptr<AccountPace>> paces_;
};

}  // namespace kelvo::optolink
