#pragma once

#include <QObject>
#include <functional>

#include "core/config/UserGroup.h"
#include "core/platform/Status.h"

namespace kelvo {

// Where a user is logged in, as far as that matters for deleting it.
enum class UserPresence {
    Absent,
    Here,        // in this very program
    Remote,      // on a remote client of this recorder
    AtRecorder,  // at the recorder that this client is connected to
};

// A recorder's user table as the administration window sees it, at the recorder or from afar.
class UserDirectory : public QObject {
    Q_OBJECT

public:
    virtual UserTable Table() const = 0;
    // Asks for the table anew, where somebody else may have changed it unnoticed; Replaced follows
    // when it differs.
    virtual void Refresh() const {}
    // For a window, which must not wait: each answers once, at once or later, on the GUI thread.
    // `table` is an edited copy of Table().
    using Done = std::function<void(const Status&)>;
    virtual void SaveTable(const UserTable& table, Done done) = 0;
    // Nothing when it cannot be found out.
    using PresenceAnswer = std::function<void(std::optional<UserPresence>)>;
    virtual void FindPresence(const QString& user, PresenceAnswer answer) const = 0;

signals:
    // Somebody else has replaced the table.
    void Replaced();
};

}  // namespace kelvo
