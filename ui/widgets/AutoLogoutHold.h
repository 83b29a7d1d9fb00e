#pragma once

namespace kelvo {

// While one lives, an idle user stays logged in: a logout would close the window of a long job.
// GUI thread only.
class AutoLogoutHold {
public:
    AutoLogoutHold() { ++count_; }
    ~AutoLogoutHold() { --count_; }
    AutoLogoutHold(const AutoLogoutHold&) = delete;

    static bool IsAnyHeld() { return count_ > 0; }

private:
    static inline int count_ = 0;
};

}  // namespace kelvo
