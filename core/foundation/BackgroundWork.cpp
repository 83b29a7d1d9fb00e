#include "core/foundation/BackgroundWork.h"

namespace kelvo {

void BackgroundWork::Supersede(std::function<void(const Task&)> job) {
    Cancel();
    stop_ = {};
    const auto post = [this, round = round_](std::function<void()> report) {
        const auto deliver = [this, round, report = std::move(report)] {
            if (round == round_)
                report();
        };
        QMetaObject::invokeMethod(&owner_, deliver, Qt::QueuedConnection);
    };
    thread_.start([job = std::move(job), task = Task{stop_.get_token(), post}] { job(task); });
}

}  // namespace kelvo
