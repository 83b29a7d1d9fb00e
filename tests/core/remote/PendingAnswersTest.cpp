#include "core/remote/commands/PendingAnswers.h"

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

}  // namespace
}  // namespace kelvo::VORN_NET
