#include "core/platform/Reboot.h"

#include <QProcess>

namespace kelvo {

Status RebootComputer() {
    QProcess call;
    call.start("busctl", {"call", "org.freedesktop.login1", "/org/freedesktop/login1",
                          "org.freedesktop.login1.Manager", "Reboot", "b", "false"});
    if (!call.waitForFinished())
        return Status::Failure("Reboot failed - " + call.errorString());
    if (call.exitStatus() != QProcess::NormalExit || call.exitCode() != 0)
        return Status::Failure("Reboot failed - " +
                               QString::fromLocal8Bit(call.readAllStandardError()).trimmed());
    return Status::Ok();
}

}  // namespace kelvo
