#pragma once

#include <QObject>
#include <QThreadPool>

namespace kelvo {

// Takes what may wait for a disk, a camera or a peer off the GUI thread. Jobs run one after the other.
// Declare it after the members that its jobs use: its destructor waits for the running job and drops the
// rest.
class BackgroundWork {
public:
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

    // No job that has yet to start will, and no `done` given so far is called.
    void Cancel() {
        thread_.clear();
        ++round_;
    }

private:
    QObject owner_;
    uint64_t round_ = 0;
    QThreadPool thread_;
};

}  // namespace kelvo
