#include "core/remote/commands/LineBeats.h"

namespace kelvo::VORN_NET {
namespace {

// A link that has lost its line keeps no more beats than this.
constexpr size_t kMostOut = 64;

}  // namespace

int32_t LineBeats::Sent(int link, Clock::time_point now, bool followed) {
    const std::lock_guard lock(mutex_);
    const int32_t number = ++last_;
    Link& sent = links_[link];
    auto& out = sent.out;
    out.emplace(number, now);
    if (followed)
        sent.followed.insert(number);
    while (sent.followed.size() > kMostOut)
        sent.followed.erase(sent.followed.begin());
    // The oldest stays, as it tells how long the line has been silent.
    if (out.size() > kMostOut)
        out.erase(std::next(out.begin()));
    return number;
}

bool LineBeats::TakeFollowed(int link, int32_t number) {
    const std::lock_guard lock(mutex_);
    const auto found = links_.find(link);
    if (found == links_.end())
        return false;
    auto& followed = found->second.followed;
    const bool was = followed.contains(number);
    followed.erase(followed.begin(), followed.upper_bound(number));
    return was;
}

std::optional<LineBeats::Clock::duration> LineBeats::Answered(int link, int32_t number,
                                                              Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    const auto found = links_.find(link);
    if (found == links_.end())
        return std::nullopt;
    auto& out = found->second.out;
    const auto beat = out.find(number);
    if (beat == out.end())
        return std::nullopt;
    const auto took = now - beat->second;
    found->second.lastAnswered = std::max(found->second.lastAnswered, beat->second);
    found->second.lastAnswer = {number, now};
    out.erase(out.begin(), std::next(beat));
    found->second.isAnswered = true;
    return took;
}

LineBeats::Clock::duration LineBeats::OldestUnanswered(Clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    Clock::duration oldest{};
    for (const auto& [link, beats] : links_) {
        if (beats.isAnswered && !beats.out.empty())
            oldest = std::max(oldest, now - beats.out.begin()->second);
    }
    return oldest;
}

bool LineBeats::IsAnswered(int link) const {
    const std::lock_guard lock(mutex_);
    const auto found = links_.find(link);
    return found != links_.end() && found->second.isAnswered;
}

bool LineBeats::IsAnsweredSince(int link, Clock::time_point after) const {
    const std::lock_guard lock(mutex_);
    const auto found = links_.find(link);
    return found != links_.end() && found->second.isAnswered && found->second.lastAnswered > after;
}

std::optional<std::pair<int32_t, LineBeats::Clock::time_point>> LineBeats::LastAnswer(int link) const {
    const std::lock_guard lock(mutex_);
    const auto found = links_.find(link);
    return found != links_.end() ? found->second.lastAnswer : std::nullopt;
}

void LineBeats::NoteTakes(int link, int32_t takes) {
    const std::lock_guard lock(mutex_);
    if (const auto found = links_.find(link); found != links_.end())
        found->second.takes = takes;
}

std::optional<int32_t> LineBeats::Takes(int link) const {
    const std::lock_guard lock(mutex_);
    const auto found = links_.find(link);
    return found != links_.end() ? found->second.takes : std::nullopt;
}

void LineBeats::Forget(int link) {
    const std::lock_guard lock(mutex_);
    links_.erase(link);
}

}  // namespace kelvo::VORN_NET
