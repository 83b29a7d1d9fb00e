#pragma once

#include <mutex>

namespace kelvo {

class CLockable {
public:
    virtual ~CLockable() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// The thread that holds it may take it again. To wait on a condition, use std::mutex instead.
class CPemoCriticalSection : public CLockable {
public:
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a lock until the end of the block.
class [[nodiscard]] CPemoAutoLock {
public:
    explicit CPemoAutoLock(CLockable* lock) : lock_(lock) { lock_->Lock(); }
    CPemoAutoLock(const CPemoAutoLock&) = delete;
    ~CPemoAutoLock() { lock_->Unlock(); }

private:
    CLockable* const lock_;
};

}  // namespace kelvo
