#include "core/optolink/LoginPace.h"

namespace kelvo::optolink {

std::optional<SteadyTime> AccountPace::Take(SteadyTime now) {
    const std::lock_guard lock(mutex_);
    if (!wait_)
        return std::nullopt;
    if (now < next_)
        return next_;
    next_ = now + *wait_;
    return std::nullopt;
}

void AccountPace::Refused(SteadyTime started) {
    const std::lock_guard lock(mutex_);
    wait_ = wait_ ? std::min(2 * *wait_, kLongestWait) : kFirstWait;
    next_ = started + *wait_;
}

void AccountPace::Resume() {
    const std::lock_guard lock(mutex_);
    wait_.reset();
}

std::shared_ptr<AccountPace> LoginPaces::For(const Endpoint& endpoint) {
    const QUrl url(endpoint.address);
    const Key key = endpoint.IsBareHost()
                        ? Key(endpoint.address, endpoint.httpPort, endpoint.account, endpoint.password)
                        : Key(url.host(), url.port(), endpoint.account + url.userName(),
                              endpoint.password + url.password());
    const std::lock_guard lock(mutex_);
    std::erase_if(paces_, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<AccountPace>& known = paces_[key];
    std::shared_ptr<AccountPace> pace = known.lock();
    if (!pace)
        known = pace = std::make_shared<AccountPace>();
    return pace;
}

}  // namespace kelvo::optolink
