#include "core/video/ProcThread.h"

#include <pthread.h>
#include <unistd.h>

#include <QDebug>
#include <algorithm>
#include <tuple>
#include <utility>

namespace kelvo {
namespace {

using std::chrono::steady_clock;

constexpr auto kRetryDelay = 100ms;

void BecomeBackgroundThread() {
    constexpr int kNiceness = 2;  // Linux keeps one for each thread
    pthread_setname_np(pthread_self(), "ProcSubThread");
    std::ignore = nice(kNiceness);
}

struct Outcome {
    ProcThread::NextRun next;
    bool failed = false;
};

Outcome RunGuarded(const ProcThread::ProcJob& job) {
    try {
        return {job()};
    } catch (const std::exception& error) {
        qWarning() << "A video job failed:" << error.what();
    } catch (...) {
        qWarning() << "A video job failed.";
    }
    return {steady_clock::now() + kRetryDelay, true};
}

}  // namespace

ProcThread::ProcThread(unsigned threadCount) {
    for (unsigned i = 0; i < std::max(threadCount, 1u); ++i)
        threads_.emplace_back([this](const std::stop_token& stop) { Execute(stop); });
    threads_.emplace_back([this](const std::stop_token& stop) { ExecuteTimed(stop); });
}

ProcThread::JobId ProcThread::AddJob(ProcJob job) {
    const std::scoped_lock lock(mutex_);
    const JobId id{++jobsAdded_};
    jobs_[id].job = std::move(job);
    return id;
}

void ProcThread::Wake(JobId id) {
    {
        const std::scoped_lock lock(mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end() || found->second.leaving)
            return;
        Entry& entry = found->second;
        if (entry.running) {
            entry.wokenWhileRunning = true;
            return;
        }
        const SteadyTime now = steady_clock::now();
        if (entry.appointment && (*entry.appointment)->first <= now)
            return;
        Cancel(entry);
        entry.appointment = agenda_.emplace(now, Appointment{id, false});
    }
    agendaChanged_.notify_one();
}

void ProcThread::RemoveJobs(JobId id) {
    std::unique_lock lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return;
    Entry& entry = found->second;
    entry.leaving = true;
    Cancel(entry);
    runEnded_.wait(lock, [&] { return !entry.running; });
    jobs_.erase(found);
}

void ProcThread::Execute(const std::stop_token& stop) {
    BecomeBackgroundThread();
    std::unique_lock lock(mutex_);
    while (agendaChanged_.wait(lock, stop, [this] { return !agenda_.empty(); }) && !stop.stop_requested()) {
        const SteadyTime due = agenda_.begin()->first;
        if (due <= steady_clock::now())
            Run(lock, agenda_.begin(), Lane::Workers);
        else
            agendaChanged_.wait_until(lock, stop, due,
                                      [&] { return agenda_.empty() || agenda_.begin()->first != due; });
    }
}

void ProcThread::ExecuteTimed(const std::stop_token& stop) {
    BecomeBackgroundThread();
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        const auto first = FirstTimed();
        if (first == agenda_.end()) {
            timedChanged_.wait(lock, stop, [this] { return FirstTimed() != agenda_.end(); });
        } else if (const SteadyTime due = first->first; due <= steady_clock::now()) {
            Run(lock, first, Lane::Timed);
        } else {
            timedChanged_.wait_until(lock, stop, due, [&] {
                const auto now = FirstTimed();
                return now == agenda_.end() || now->first != due;
            });
        }
    }
}

void ProcThread::Run(std::unique_lock<std::mutex>& lock, Agenda::iterator appointment, Lane lane) {
    const JobId id = appointment->second.id;
    Entry& entry = jobs_.at(id);
    Cancel(entry);
    entry.running = true;
    if (!agenda_.empty())
        agendaChanged_.notify_one();  // this thread may have been the only one watching the time

    lock.unlock();
    Outcome outcome = RunGuarded(entry.job);
    lock.lock();

    entry.running = false;
    const SteadyTime now = steady_clock::now();
    if (std::exchange(entry.wokenWhileRunning, false))
        outcome = {now};
    if (entry.leaving) {
        runEnded_.notify_all();
    } else if (outcome.next) {
        const bool timed = *outcome.next > now && !outcome.failed;
        entry.appointment = agenda_.emplace(*outcome.next, Appointment{id, timed});
        // The thread that ran it watches only its own lane.
        if (timed && lane == Lane::Workers)
            timedChanged_.notify_one();
        else if (!timed && lane == Lane::Timed)
            agendaChanged_.notify_one();
    }
}

// The agenda is short: one or two jobs for each stream.
ProcThread::Agenda::iterator ProcThread::FirstTimed() {
    return std::ranges::find_if(agenda_, [](const auto& appointment) { return appointment.second.timed; });
}

void ProcThread::Cancel(Entry& entry) {
    if (entry.appointment)
        agenda_.erase(*std::exchange(entry.appointment, std::nullopt));
}

}  // namespace kelvo
