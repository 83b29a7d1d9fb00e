#include "core/remote/commands/PendingAnswers.h"

#include "core/remote/commands/LineBeats.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvo::VORN_NET {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kAnswer = "AckSetEmergencyRecord";
constexpr auto kAnswerTime = 600ms;

// The steps are run only when the test says so, as a loaded machine may run them late.
struct LateSteps {
    std::vector<std::function<void()>> steps;
    PendingAnswers::Later Later() {
        return [this](PendingAnswers::Clock::time_point, std::function<void()> step) {
            steps.push_back(std::move(step));
        };
    }
};

// A click behind a claim waits for it at most its own wait: when the claim's late answer comes after
// that, before the step that ends the wait has run, the click is not sent, neither is a request of
// its name that is never sent twice.
TEST(PendingAnswers, ARequestWhoseWaitIsOverGoesNoMoreThoughTheStepThatEndsItIsLate) {
    for (const Cost cost : {Cost::Harmful, Cost::Once}) {
        SCOPED_TRACE(int(cost));
        LateSteps late;
        PendingAnswers pending(1s, late.Later());
        const PendingAnswers::Kind kind{cost, true};
        int sent = 0;
        std::vector<std::optional<Bytes>> ended;
        const auto click = [&] {
            pending.AddPending(
                1, kAnswer, kind, kAnswerTime,
                [&](std::optional<Bytes> payload) { ended.push_back(payload); },
                [&](int times) { return sent += times, true; });
        };
        click();
        ASSERT_EQ(sent, 1);
        ASSERT_EQ(late.steps.size(), 1U);
        std::this_thread::sleep_for(kAnswerTime);
        std::exchange(late.steps, {}).front()();  // its time-out: its answer is now claimed
        ASSERT_EQ(ended.size(), 1U);

        click();
        EXPECT_EQ(sent, 1) << "behind the claim";
        std::this_thread::sleep_for(kAnswerTime + 100ms);
        pending.Done(1, kAnswer, Bytes());  // the late answer, before the steps of the second have run
        EXPECT_EQ(sent, 1);
        ASSERT_EQ(ended.size(), 2U);
        EXPECT_EQ(ended.back(), std::nullopt);
        for (const auto& step : std::exchange(late.steps, {}))
            step();
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(ended.size(), 2U);
    }
}

// The recorder says in a request's answer's place that it did not carry it out, as it came too late: the
// request that awaits that answer ends with an empty payload, as one not carried out, and a claim on it
// ends, so that the click behind it
// goes at once, where it would wait behind the claim and be refused.
TEST(PendingAnswers, ARequestThatTheRecorderDidNotCarryOutHoldsBackNoOther) {
    LateSteps late;
    PendingAnswers pending(10s, late.Later());
    int sent = 0;
    std::vector<std::optional<Bytes>> ended;
    const auto click = [&] {
        pending.AddPending(
            1, kAnswer, {Cost::Harmful, true}, kAnswerTime,
            [&](std::optional<Bytes> payload) { ended.push_back(payload); },
            [&](int times) { return sent += times, true; });
    };
    click();
    pending.Refused(1, kAnswer);
    ASSERT_EQ(ended.size(), 1U);
    ASSERT_TRUE(ended.back().has_value());
    EXPECT_TRUE(ended.back()->empty());

    click();
    ASSERT_EQ(sent, 2);
    std::this_thread::sleep_for(kAnswerTime);
    late.steps.back()();  // its time-out: its answer is now claimed, for 10 s
    ASSERT_EQ(ended.size(), 2U);
    pending.Refused(1, kAnswer);
    click();
    EXPECT_EQ(sent, 3) << "behind no claim";
    pending.Done(1, kAnswer, AsBytes(QByteArray("a")));
    ASSERT_EQ(ended.size(), 3U);
    EXPECT_NE(ended.back(), std::nullopt) << "its own answer";
}

// Where the recorder echoes a value of its requests, its answers and its notices that it did not carry one
// out reach the request with that value, in whatever order they come, and so do those of an older recorder
// that echoes another value of the request; from one older still, which echoes nothing, each goes to the
// oldest that awaits its name, as before.
TEST(PendingAnswers, AnEchoedAnswerReachesItsOwnRequest) {
    enum class Echoes { Own, Older, Nothing };
    for (const Echoes echoes : {Echoes::Own, Echoes::Older, Echoes::Nothing}) {
        SCOPED_TRACE(int(echoes));
        LateSteps late;
        PendingAnswers pending(10s, late.Later());
        int sent = 0;
        // Each answer as it came: the payload lasts only as long as the call.
        std::vector<std::pair<int32_t, std::optional<QByteArray>>> ended;
        // Clicks of one output, each with a value of its own, and the output as the older echo.
        const auto click = [&](int32_t number) {
            pending.AddPending(
                1, kAnswer, {Cost::Harmful, true}, 5s,
                [&ended, number](std::optional<Bytes> payload) {
                    ended.emplace_back(number, payload ? std::optional(ToByteArray(*payload)) : std::nullopt);
                },
                [&](int times) { return sent += times, true; }, 100 + number, number);
        };
        click(0);
        click(1);
        ASSERT_EQ(sent, 2);
        const auto echo = [&](int32_t number) {
            return echoes == Echoes::Own     ? 100 + number
                   : echoes == Echoes::Older ? number
                                             : PendingAnswers::kNoEcho;
        };
        const bool isMatched = echoes != Echoes::Nothing;
        pending.Refused(1, kAnswer, echo(1));
        ASSERT_EQ(ended.size(), 1U);
        EXPECT_EQ(ended[0].first, isMatched ? 1 : 0);
        ASSERT_TRUE(ended[0].second.has_value());
        EXPECT_TRUE(ended[0].second->isEmpty()) << "not carried out";
        const QByteArray answer("a");
        pending.Done(1, kAnswer, AsBytes(answer), echo(0));
        ASSERT_EQ(ended.size(), 2U);
        EXPECT_EQ(ended[1].first, isMatched ? 0 : 1);
        ASSERT_TRUE(ended[1].second.has_value());
        EXPECT_EQ(*ended[1].second, answer);
    }
}

// The line's time follows a line that has just slowed, before any slow answer has come: a beat that has
// been out for longer than the line's answers have lately taken counts. So a click behind another whose
// answer takes as long as the beat's is not held back, where on the line's old time it would be.
TEST(PendingAnswers, ALineThatHasJustSlowedHoldsBackNoClick) {
    using Clock = PendingAnswers::Clock;
    constexpr std::chrono::milliseconds kClickTime = 5s;
    constexpr struct {
        std::chrono::milliseconds beatOut;
        std::chrono::milliseconds harmfulWait;
        int sent;
    } kCases[] = {
        {0ms, 1500ms, 2},     // the least wait; the first answer is overdue after 1/10 of its time
        {1600ms, 2400ms, 3},  // half as long again as the beat has been out
        {9s, kClickTime, 3},  // never longer than the click's own time
    };
    for (const auto& [beatOut, harmfulWait, sentCount] : kCases) {
        SCOPED_TRACE(beatOut.count());
        LateSteps late;
        PendingAnswers pending(1s, late.Later(), [&](Clock::time_point) { return Clock::duration(beatOut); });
        pending.NoteAnswerTime(10ms);
        EXPECT_EQ(pending.HarmfulWait(kClickTime), harmfulWait);
        int sent = 0;
        const auto click = [&] {
            pending.AddPending(
                1, kAnswer, {Cost::Harmful, true}, kClickTime, [](std::optional<Bytes>) {},
                [&](int times) { return sent += times, true; });
        };
        click();
        click();
        std::this_thread::sleep_for(kClickTime / 10 + 100ms);
        click();
        EXPECT_EQ(sent, sentCount);
    }
}

// A beat's answer is matched by its number, so a lost one does not make the next seem slow; the beats
// out before an answered one were lost, and a connection whose recorder answers none tells nothing.
TEST(LineBeats, TimeTheLineByNumberAndTellHowLongTheOldestHasBeenOut) {
    using Clock = LineBeats::Clock;
    LineBeats beats;
    const auto start = Clock::now();
    const int32_t lost = beats.Sent(0, start);
    const int32_t answered = beats.Sent(0, start + 1s);
    EXPECT_EQ(beats.OldestUnanswered(start + 2s), Clock::duration());
    EXPECT_FALSE(beats.IsAnswered(0));

    EXPECT_EQ(beats.Answered(0, answered, start + 1200ms), Clock::duration(200ms));
    EXPECT_EQ(beats.Answered(0, lost, start + 1300ms), std::nullopt);
    EXPECT_TRUE(beats.IsAnswered(0));
    EXPECT_EQ(beats.OldestUnanswered(start + 1300ms), Clock::duration());

    const int32_t out = beats.Sent(0, start + 2s);
    beats.Sent(0, start + 3s);
    EXPECT_EQ(beats.Answered(1, out, start + 3s), std::nullopt) << "another connection's";
    EXPECT_EQ(beats.OldestUnanswered(start + 3500ms), Clock::duration(1500ms));
    beats.Forget(0);
    EXPECT_FALSE(beats.IsAnswered(0));
    EXPECT_EQ(beats.OldestUnanswered(start + 3500ms), Clock::duration());
}

}  // namespace
}  // namespace kelvo::VORN_NET
