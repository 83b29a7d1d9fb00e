#pragma once

#include <QString>
#include <optional>

namespace kelvo {

// Success, or a failure with a sentence that can be shown and logged.
class [[nodiscard]] Status {
public:
    static Status Ok() { return {}; }
    static Status Failure(QString message);
    // "<context> - <what errno says> [<errno>]"
    static Status LastError(const QString& context);

    explicit operator bool() const { return !failure_; }
    QString Message() const { return failure_.value_or(QString()); }

private:
    std::optional<QString> failure_;
};

}  // namespace kelvo
