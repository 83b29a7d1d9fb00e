#pragma once

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>

#include "core/foundation/TVornThread.h"

namespace kelvo {

// Runs a table of periodic jobs. A job runs again one interval after its last run ended, whatever
// the wall clock does. A job that throws is reported and keeps its place.
// Make, start and destroy it on the main thread.
class CommonProcThread {
public:
    enum class Where { Worker, MainThread };
    enum class FirstRun { AfterInterval, AtOnce };

    struct RunFP {
        std::function<void()> job;
        std::function<void()> atExit;  // optional; runs once at Stop, where the job runs
        FirstRun firstRun = FirstRun::AfterInterval;
    };
    using ErrorLog = std::function<void(const QString& line)>;

    // Without `logError`, failures go to standard error.
    explicit CommonProcThread(std::string name = "CommonThread", ErrorLog logError = {});
    ~CommonProcThread() { Stop(); }

    // Before Start.
    void AddJob(std::chrono::milliseconds interval, Where where, RunFP run);
    void Start();
    // Waits for the running worker job. No job runs afterwards.
    void Stop();

private:
    struct Job : RunFP {
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    void Schedule(Job& job, std::chrono::milliseconds delay);
    void Execute(std::stop_token stop);
    void RunGuarded(const std::function<void()>& method) const;

    const std::string name_;
    const ErrorLog logError_;
    std::list<Job> mainJobs_;
    std::list<Job> workerJobs_;
    std::unique_ptr<QObject> timers_;  // exists while started
    TVornThread worker_;
};

}  // namespace kelvo
