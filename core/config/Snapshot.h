#pragma once

#include <memory>
#include <mutex>

namespace kelvo {

// A value that is replaced as a whole. What a reader got stays valid and never changes.
template <class Value>
class Snapshot {
public:
    Snapshot() : Snapshot(Value{}) {}
    explicit Snapshot(Value value) { Set(std::move(value)); }

    std::shared_ptr<const Value> Get() const {
        const std::lock_guard guard(mutex_);
        return value_;
    }

    void Set(Value value) {
        auto next = std::make_shared<const Value>(std::move(value));
        const std::lock_guard guard(mutex_);
        value_.swap(next);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Value> value_;
};

}  // namespace kelvo
