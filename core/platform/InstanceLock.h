#pragma once

#include <QString>

#include "core/platform/FileDescriptor.h"

namespace kelvo {

// Lets one program at a time work in a folder. The kernel frees the lock however its holder ends.
class InstanceLock {
public:
    enum class State { Held, HeldByAnother, FolderUnusable };

    explicit InstanceLock(const QString& folder);

    State GetState() const { return state_; }

private:
    FileDescriptor file_;
    State state_ = State::FolderUnusable;
};

}  // namespace kelvo
