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
    // A failure that refused part of what was asked, and carried out the rest: a warning rather than
    // an error for whoever asked.
    static Status PartlyDone(QString message);
    // A failure to learn whether it was carried out: nothing is taken as done, but it may have been, so
    // it is a warning rather than an error for whoever asked.
    static Status Unconfirmed(QString message);

    explicit operator bool() const { return !failure_; }
    QString Message() const { return failure_.value_or(QString()); }
    bool IsPartlyDone() const { return partlyDone_; }
    bool IsUnconfirmed() const { return unconfirmed_; }

private:
    std::optional<QString> failure_;
    bool partlyDone_ = false;
    bool unconfirmed_ = false;
};

}  // namespace kelvo
