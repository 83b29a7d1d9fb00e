#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace kelvo::VORN_NET {

// The beats of a client's connections: each sends a numbered one every kLineBeat, and the recorder
// answers it at once with its number, in order. So a beat's answer times the line exactly, and a beat
// that has been out unanswered for a while tells of a line that has slowed or stopped, before any
// answer can. A connection counts only once the recorder has answered one of its beats, as one that
// does not know them answers none. Thread-safe.
class LineBeats {
public:
    using Clock = std::chrono::steady_clock;

    // The number to send with the link's next beat; one that is `followed` has the next beat sent as soon
    // as its answer is taken.
    int32_t Sent(int link, Clock::time_point now, bool followed = false);
    // Whether the beat was to be followed at once, once; the beats before it are not.
    bool TakeFollowed(int link, int32_t number);
    // How long the beat took; nothing for a number that is not out on the link. The beats before it
    // that are still out have been lost.
    std::optional<Clock::duration> Answered(int link, int32_t number, Clock::time_point now);
    // How long the oldest beat still out has been out, on the links that answer them; zero for none.
    Clock::duration OldestUnanswered(Clock::time_point now) const;
    bool IsAnswered(int link) const;
    // The number of the latest beat of the link that was answered, and when its answer came.
    std::optional<std::pair<int32_t, Clock::time_point>> LastAnswer(int link) const;
    // Whether the recorder has answered a beat of the link that went after `after`: all that went on the
    // link's connection before that beat has reached the recorder.
    bool IsAnsweredSince(int link, Clock::time_point after) const;
    // What the recorder said it takes (kRecorderTakes) in the latest answer to a beat of the link; nothing
    // before the first. A recorder that gives no flags takes none.
    void NoteTakes(int link, int32_t takes);
    std::optional<int32_t> Takes(int link) const;
    // For the link's next connection.
    void Forget(int link);

private:
    struct Link {
        std::map<int32_t, Clock::time_point> out;
        std::set<int32_t> followed;
        bool isAnswered = false;
        Clock::time_point lastAnswered;  // when the latest beat that was answered went
        std::optional<std::pair<int32_t, Clock::time_point>> lastAnswer;
        std::optional<int32_t> takes;
    };

    mutable std::mutex mutex_;
    int32_t last_ = 0;
    std::map<int, Link> links_;
};

}  // namespace kelvo::VORN_NET
