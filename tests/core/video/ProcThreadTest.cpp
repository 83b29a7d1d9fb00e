#include "core/video/ProcThread.h"

#include <future>
#include <latch>

#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using std::chrono::steady_clock;

TEST(ProcThreadTest, RunsJobsInTheOrderTheyFallDueAndLetsThemSleep) {
    ProcThread pool(1);
    std::string order;
    std::atomic<int> runs = 0;
    std::latch allWoken(1);
    const auto add = [&](char name, ProcThread::NextRun second) {
        return pool.AddJob([&, name, second]() mutable {
            allWoken.wait();
            order += name;
            ++runs;
            return std::exchange(second, std::nullopt);
        });
    };
    const SteadyTime start = steady_clock::now();
    pool.Wake(add('a', start + 1h));
    pool.Wake(add('b', start + 50ms));
    pool.Wake(add('c', std::nullopt));
    add('d', std::nullopt);
    allWoken.count_down();

    ASSERT_TRUE(WaitFor([&] { return runs == 4; }));
    EXPECT_GE(steady_clock::now() - start, 50ms);
    EXPECT_THAT(order, testing::AnyOf("abcb", "abbc"));  // the second if waking 'c' took over 50 ms
}

// A job that waits for its moment runs then, even while every worker is busy; what it wants done as
// soon as possible afterwards waits for a worker.
TEST(ProcThreadTest, AJobRunsAtItsMomentBesideBusyWorkers) {
    ProcThread pool(1);
    std::atomic<int> runs = 0;
    const auto paced = pool.AddJob([&]() -> ProcThread::NextRun {
        const int run = ++runs;
        return run == 1   ? steady_clock::now() + 100ms
               : run == 2 ? ProcThread::NextRun(steady_clock::now())
                          : std::nullopt;
    });
    pool.Wake(paced);
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));

    std::latch release(1);
    std::atomic<bool> occupied = false;
    const auto busy = pool.AddJob([&]() -> ProcThread::NextRun {
        occupied = true;
        release.wait();
        return std::nullopt;
    });
    pool.Wake(busy);
    ASSERT_TRUE(WaitFor([&] { return occupied.load(); }));
    EXPECT_TRUE(WaitFor([&] { return runs == 2; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(runs, 2);
    release.count_down();
    EXPECT_TRUE(WaitFor([&] { return runs == 3; }));
    pool.RemoveJobs(busy);
    pool.RemoveJobs(paced);
}

TEST(ProcThreadTest, AWakeDuringARunIsNotLostAndAJobNeverOverlapsItself) {
    ProcThread pool(4);
    std::atomic<int> posted = 0;
    std::atomic<int> seen = 0;
    std::atomic<int> running = 0;
    const auto job = pool.AddJob([&]() -> ProcThread::NextRun {
        EXPECT_EQ(++running, 1);
        seen = posted.load();
        std::this_thread::yield();
        --running;
        return std::nullopt;
    });
    while (posted < 20'000) {
        ++posted;
        pool.Wake(job);
    }
    EXPECT_TRUE(WaitFor([&] { return seen == posted; }));
    pool.RemoveJobs(job);
}

TEST(ProcThreadTest, RemovalWaitsForTheRunInProgressAndSurvivesAJobThatThrew) {
    ProcThread pool(2);
    std::atomic<int> runs = 0;
    std::latch release(1);
    const auto job = pool.AddJob([&]() -> ProcThread::NextRun {
        if (++runs == 1)
            throw std::runtime_error("on purpose");
        if (runs == 2)
            throw runs.load();  // not even an exception class
        release.wait();
        return steady_clock::now();
    });
    pool.Wake(job);
    ASSERT_TRUE(WaitFor([&] { return runs == 3; }));

    auto removal = std::async(std::launch::async, [&] { pool.RemoveJobs(job); });
    EXPECT_EQ(removal.wait_for(50ms), std::future_status::timeout);
    release.count_down();
    removal.get();
}

}  // namespace
}  // namespace kelvo::test
