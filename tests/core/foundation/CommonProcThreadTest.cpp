#include "core/foundation/CommonProcThread.h"

#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

using Where = CommonProcThread::Where;

TEST(CommonProcThread, AJobOutlivesAThrowingNeighbourAndEndsWhereItRan) {
    for (const Where where : {Where::Worker, Where::MainThread}) {
        std::atomic<int> runs = 0, failures = 0;
        std::thread::id ranOn, endedOn;
        CommonProcThread jobs("Jobs", [&](const QString& line) { failures += line.contains("broken"); });
        jobs.AddJob(10ms, where, {[] { throw std::runtime_error("broken"); }});
        jobs.AddJob(300ms, where,
                    {.job = [&] { ranOn = std::this_thread::get_id(), ++runs; },
                     .atExit = [&] { endedOn = std::this_thread::get_id(); }});
        const auto start = std::chrono::steady_clock::now();
        jobs.Start();
        ASSERT_TRUE(WaitFor([&] { return runs >= 2 && failures >= 2; }));
        EXPECT_GE(std::chrono::steady_clock::now() - start, 590ms);
        jobs.Stop();

        EXPECT_EQ(ranOn == std::this_thread::get_id(), where == Where::MainThread);
        EXPECT_EQ(endedOn, ranOn);
    }
}

TEST(CommonProcThread, StopsWithoutWaitingOutAnIntervalEvenFromInsideAJob) {
    std::atomic<bool> workerRan = false;
    bool stopped = false;
    CommonProcThread jobs;
    jobs.AddJob(1h, Where::Worker,
                {.job = [&] { workerRan = true; }, .firstRun = CommonProcThread::FirstRun::AtOnce});
    jobs.AddJob(1ms, Where::MainThread,
                {.job =
                     [&] {
                         if (workerRan)
                             jobs.Stop();
                     },
                 .atExit = [&] { stopped = true; }});
    jobs.Start();
    EXPECT_TRUE(WaitFor([&] { return stopped; }));
}

}  // namespace
}  // namespace kelvo::test
