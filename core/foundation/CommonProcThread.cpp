#include "core/foundation/CommonProcThread.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include "core/platform/Time.h"

namespace kelvo {

using std::chrono::steady_clock;

CommonProcThread::CommonProcThread(std::string name, ErrorLog logError)
    : name_(std::move(name)), logError_(std::move(logError)) {}

void CommonProcThread::AddJob(std::chrono::milliseconds interval, Where where, RunFP run) {
    (where == Where::MainThread ? mainJobs_ : workerJobs_).push_back({std::move(run), interval});
}

void CommonProcThread::Start() {
    if (timers_)
        return;
    timers_ = std::make_unique<QObject>();
    const auto firstDelay = [](const Job& job) {
        return job.firstRun == FirstRun::AtOnce ? 0ms : job.interval;
    };
    for (Job& job : mainJobs_)
        Schedule(job, firstDelay(job));
    for (Job& job : workerJobs_)
        job.due = steady_clock::now() + firstDelay(job);
    if (!workerJobs_.empty())
        worker_ = TVornThread(name_, [this](std::stop_token stop) { Execute(stop); });
}

void CommonProcThread::Stop() {
    if (!timers_)
        return;
    timers_.reset();
    worker_ = {};
    for (const Job& job : mainJobs_)
        RunGuarded(job.atExit);
}

// Each main-thread job has its own timer, so one that opens a dialog holds up no other.
void CommonProcThread::Schedule(Job& job, std::chrono::milliseconds delay) {
    QTimer::singleShot(delay, Qt::PreciseTimer, timers_.get(),
                       [this, &job, timers = QPointer(timers_.get())] {
                           RunGuarded(job.job);
                           if (timers)
                               Schedule(job, job.interval);
                       });
}

void CommonProcThread::Execute(std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    for (;;) {
        Job& next = *std::ranges::min_element(workerJobs_, {}, &Job::due);
        stopped.wait_until(lock, stop, next.due, [] { return false; });
        if (stop.stop_requested())
            break;
        RunGuarded(next.job);
        next.due = steady_clock::now() + next.interval;
    }
    for (const Job& job : workerJobs_)
        RunGuarded(job.atExit);
}

void CommonProcThread::RunGuarded(const std::function<void()>& method) const {
    QString reason = "unknown";
    try {
        if (method)
            method();
        return;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
    }
    const QString line = QString::fromStdString(name_) + " : Exception - " + reason;
    if (logError_)
        logError_(line);
    else
        qWarning().noquote() << line;
}

}  // namespace kelvo
