#pragma once

#include <optional>

#include "core/config/UserGroup.h"

namespace kelvo {

// Why an edit was not made, or a table not accepted. Of several reasons, the first here is given.
enum class UserRefusal {
    ReservedName,  // "---"
    UserNameEmpty,
    PasswordEmpty,
    ConfirmationEmpty,
    UserExists,
    ConfirmationDiffers,
    GroupNotChosen,
    GroupNameEmpty,
    GroupExists,
    FirstGroup,  // is never deleted
    NameTooLong,
    PasswordTooLong,
    LastUser,
    LastAdministrator,  // nobody would be left with the right Setting
};

// Empty when all went well.
using UserVerdict = std::optional<UserRefusal>;

// The message for a refusal, translated; empty for one that is not worth a message.
QString RefusalText(UserRefusal refusal);

UserVerdict CheckNewPassword(const QString& password, const QString& confirmation);

// Whether a whole table, wherever it comes from, is fit to be put in force.
UserVerdict CheckUserTable(const UserTable& table);

struct NewUser {
    QString name;
    QString password;
    QString confirmation;
    QString group;
};

// Edits a copy of the user table. A refused edit changes nothing. `user` and `group` indexes
// count in UserRows() and GroupRows(), and must be valid. Names are compared exactly.
class UserTableEditor {
public:
    explicit UserTableEditor(UserTable table = {}) : table_(std::move(table)) {}

    const UserTable& Table() const { return table_; }
    UserTable GroupRows() const;
    UserTable UserRows() const;

    // Gives the group, if there is one of that name, and all its users these rights.
    UserVerdict SetGroupRights(const QString& name, const RightSet& rights);
    UserVerdict AddGroup(const QString& name, const RightSet& rights);
    // Its users keep their rights, under the group name "Guest".
    UserVerdict DeleteGroup(int group);

    UserVerdict AddUser(const NewUser& user);
    UserVerdict MayDeleteUser(const QString& name) const;
    UserVerdict DeleteUser(const QString& name);
    UserVerdict RenameUser(int user, const QString& name);
    // In both, the user takes the rights of its new group.
    UserVerdict MoveUser(int user, const QString& groupName);
    UserVerdict MoveUserToNextGroup(int user);

private:
    UserVerdict CheckNewUserName(const QString& name) const;
    UserVerdict Adopt(UserTable table);

    UserTable table_;
};

}  // namespace kelvo
