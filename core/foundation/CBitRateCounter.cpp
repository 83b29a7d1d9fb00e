#include "core/foundation/CBitRateCounter.h"

namespace kelvo {
namespace {

constexpr auto kWindow = 1s;
// For a camera whose clock stands still.
constexpr size_t kMaxEntries = 1000;

}  // namespace

void CBitRateCounter::Add(FileTime time, int bytes) {
    const std::lock_guard lock(mutex_);
    const bool steppedBack = !entries_.empty() && entries_.back().time - time > kWindow;
    while (!entries_.empty() &&
           (steppedBack || time - entries_.front().time > kWindow || entries_.size() >= kMaxEntries)) {
        sum_ -= entries_.front().bytes;
        entries_.pop_front();
    }
    entries_.push_back({time, bytes});
    sum_ += bytes;
}

int CBitRateCounter::GetBytes() const {
    const std::lock_guard lock(mutex_);
    return sum_;
}

void CBitRateCounter::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
    sum_ = 0;
}

}  // namespace kelvo
