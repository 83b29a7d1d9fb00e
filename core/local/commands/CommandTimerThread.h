#pragma once

#include "core/foundation/BackgroundWork.h"

namespace kelvo::VORN_NET {

// Runs the queries that wait for one disk or one camera, in turn and off the GUI thread.
class CommandTimerThread {
public:
    // `answer` gets the query's result on the GUI thread. With too many waiting, the query is dropped.
    void Add(auto query, auto answer) {
        if (waiting_ == kMaxWaiting)
            return;
        ++waiting_;
        work_.Run(std::move(query), [this, answer = std::move(answer)](auto result) {
            --waiting_;
            answer(std::move(result));
        });
    }

private:
    static constexpr int kMaxWaiting = 256;

    int waiting_ = 0;
    BackgroundWork work_;
};

}  // namespace kelvo::VORN_NET
