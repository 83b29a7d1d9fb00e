#include "core/platform/Status.h"

#include <cerrno>

namespace kelvo {

Status Status::Failure(QString message) {
    Status status;
    status.failure_ = std::move(message);
    return status;
}

Status Status::PartlyDone(QString message) {
    Status status = Failure(std::move(message));
    status.partlyDone_ = true;
    return status;
}

Status Status::Unconfirmed(QString message) {
    Status status = Failure(std::move(message));
    status.unconfirmed_ = true;
    return status;
}

Status Status::LastError(const QString& context) {
    const int code = errno;
    return Failure(QString("%1 - %2 [%3]").arg(context, qt_error_string(code), QString::number(code)));
}

}  // namespace kelvo
