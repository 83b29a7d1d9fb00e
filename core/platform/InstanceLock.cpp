#include "core/platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <QFile>

namespace kelvo {

InstanceLock::InstanceLock(const QString& folder)
    : file_(::open(QFile::encodeName(folder + "/VORN Kelvo Vault.lock"), O_RDONLY | O_CREAT | O_CLOEXEC,
                   0644)) {
    if (file_)
        state_ = ::flock(file_.Get(), LOCK_EX | LOCK_NB) == 0 ? State::Held : State::HeldByAnother;
}

}  // namespace kelvo
