#pragma once

#include "core/config/users/UserDirectory.h"
#include "core/remote/commands/CClientControl.h"

namespace kelvo::VORN_NET {

// Mirrors the recorder's user table from each login on, and finds the logged-in user in it. Any thread
// may call it, but for SaveTable and FindPresence, which belong to the GUI thread. The signals come on the
// GUI thread.
class UserClient : public UserDirectory {
    Q_OBJECT

public:
    explicit UserClient(CClientControl& control);

    // Never holds a password. User_Group::LoggedOut() until the login's row has come.
    User_Group CurrentUser() const { return *current_.Get(); }

    // Empty until it has come. Without the right Setting it lacks the others' passwords.
    UserTable Table() const override { return *table_.Get(); }
    // Replaced follows if the recorder has another table than this.
    void Refresh() const override { control_.Send(Command::GetUserGroup); }
    // Fails while there is no table. Another client may have changed the table since it came: a save
    // changes only what differs between `table` and Table(), and leaves the rest as the recorder has it
    // then. A failed save leaves Table() as it was, so the edits can be saved again.
    void SaveTable(const UserTable& table, Done done) override;
    void FindPresence(const QString& user, PresenceAnswer answer) const override;

signals:
    void CurrentUserChanged();

private:
    void AskForTable(uint64_t login);
    void AckUserGroup(const UserTable& table);
    void ServerReqRefreshUserGroup(const UserTable& table);
    void SetTable(const UserTable& table);
    // Replaced follows unless the window that saved shows the table already.
    void TakeSaved(const UserTable& table, bool isShown);
    void SetCurrentUser(User_Group user);

    CClientControl& control_;
    Snapshot<UserTable> table_;
    std::atomic<int> saves_ = 0;          // under way: the tables that they read are not taken
    uint64_t logins_ = 0;                 // on the GUI thread: counts the connections
    std::atomic<bool> hasTable_ = false;  // a table has come since the last connection
    Snapshot<User_Group> current_{User_Group::LoggedOut()};
};

}  // namespace kelvo::VORN_NET
