#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/platform/Clock.h"

namespace kelvo {

// The worker pool on which all video is decoded and scaled: a program has one, and it outlives the
// owners of its jobs. Its threads run below normal priority, so recording wins on a full machine.
// Besides the workers, one thread runs only the jobs that asked for a later moment, as soon as it has
// come: a picture due now does not wait for a worker that is busy decoding another stream.
// Thread-safe.
class ProcThread {
public:
    // When a job wants its next run; without a value it sleeps until it is woken.
    using NextRun = std::optional<SteadyTime>;
    // One short step of work. A job never runs on two threads at once; one that throws is tried again.
    // A run at a moment that the job asked for should be short.
    using ProcJob = std::function<NextRun()>;
    enum class JobId : uint64_t {};

    explicit ProcThread(unsigned threadCount = std::thread::hardware_concurrency());

    // The job sleeps until it is woken.
    JobId AddJob(ProcJob job);
    // Makes the job due now; a running job runs once more. Due jobs run in the order they fell due.
    void Wake(JobId id);
    // On return the job is not running and never will again. A job must not remove itself.
    void RemoveJobs(JobId id);

private:
    struct Appointment {
        JobId id;
        bool timed;  // at a moment that the job asked for, rather than as soon as possible
    };
    using Agenda = std::multimap<SteadyTime, Appointment>;

    struct Entry {
        ProcJob job;
        std::optional<Agenda::iterator> appointment;
        bool running = false;
        bool wokenWhileRunning = false;
        bool leaving = false;
    };

    void Execute(const std::stop_token& stop);
    void ExecuteTimed(const std::stop_token& stop);
    enum class Lane { Workers, Timed };
    void Run(std::unique_lock<std::mutex>& lock, Agenda::iterator appointment, Lane lane);
    Agenda::iterator FirstTimed();
    void Cancel(Entry& entry);

    std::mutex mutex_;
    std::condition_variable_any agendaChanged_;
    std::condition_variable_any timedChanged_;
    std::condition_variable runEnded_;
    std::map<JobId, Entry> jobs_;
    Agenda agenda_;
    uint64_t jobsAdded_ = 0;
    std::vector<std::jthread> threads_;
};

}  // namespace kelvo
