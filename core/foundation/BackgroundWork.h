#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <stop_token>

namespace kelvo {

// Takes what may wait for a disk, a camera or a peer off the GUI thread. Jobs run one after the other.
// Declare it after the members that its jobs use: its destructor waits for the running job and drops the
// rest.
class BackgroundWork {
public:
    // What a long job is given.
    struct Task {
        std::stop_token stop;
        // Runs a function on the owner's thread, unless the job has been cancelled by then.
        std::function<void(std::function<void()>)> post;
    };

    BackgroundWork() { thread_.setMaxThreadCount(1); }
    ~BackgroundWork() { Cancel(); }

    // Runs `job` on the worker, then `done` with its result on the owner's thread.
    template <class Job, class Done>
    void Run(Job job, Done done) {
        thread_.start([this, job = std::move(job), done = std::move(done), round = round_]() mutable {
            QMetaObject::invokeMethod(
                &owner_,
                [this, round, done = std::move(done), result = job()]() mutable {
                    if (round == round_)
                        done(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }

    // For a long job, which reports as it goes and can be stopped. It cancels the jobs before it.
    void Supersede(std::function<void(const Task&)> job);
    // Asks the long job to end early; what it posts still arrives.
    void RequestStop() { stop_.request_stop(); }

    // No job that has yet to start will, and no `done` given so far is called.
    void Cancel() {
        thread_.clear();
        RequestStop();
        ++round_;
    }

private:
    QObject owner_;
    uint64_t round_ = 0;
    std::stop_source stop_;
    QThreadPool thread_;
};

}  // namespace kelvo
