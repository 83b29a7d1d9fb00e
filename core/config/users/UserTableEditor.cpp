#include "core/config/users/UserTableEditor.h"

#include <algorithm>

#include "core/config/Secret.h"
#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

constexpr QLatin1String kOrphansGroup("Guest");

bool IsTooLong(const QString& name) {
    return name.size() > User_Group::kMaxNameLength;
}

UserTable Join(UserTable first, const UserTable& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

UserTable Without(UserTable table, const QString& userName) {
    std::erase_if(table, [&](const User_Group& row) { return row.User == userName; });
    return table;
}

bool HasGroup(const UserTable& groups, const QString& name) {
    return std::ranges::count(groups, name, &User_Group::Group) > 0;
}

}  // namespace

QString RefusalText(UserRefusal refusal) {
    switch (refusal) {
        using enum UserRefusal;
        case UserNameEmpty:
            return UiText(Text::UserNameIsEmpty);
        case PasswordEmpty:
            return UiText(Text::PasswordIsEmpty);
        case ConfirmationEmpty:
            return UiText(Text::ConfirmPasswordIsEmpty);
        case UserExists:
            return UiText(Text::UserNameWasAlreadyExist);
        case ConfirmationDiffers:
            return UiText(Text::ConfirmPasswordError);
        case GroupNotChosen:
            return UiText(Text::GroupWasNotChosen);
        case GroupNameEmpty:
            return UiText(Text::GroupNameIsEmpty);
        case GroupExists:
            return UiText(Text::GroupNameWasAlreadyExist);
        case NameTooLong:
            return Translate("Name is too long!");
        case PasswordTooLong:
            return Translate("Password is too long!");
        case LastAdministrator:
            return Translate("At least one user must keep the Setting right!");
        default:
            return {};
    }
}

UserVerdict CheckNewPassword(const QString& password, const QString& confirmation) {
    if (password.isEmpty())
        return UserRefusal::PasswordEmpty;
    if (confirmation.isEmpty())
        return UserRefusal::ConfirmationEmpty;
    if (password != confirmation)
        return UserRefusal::ConfirmationDiffers;
    if (IsSecretTooLong(password))
        return UserRefusal::PasswordTooLong;
    return std::nullopt;
}

UserVerdict CheckUserTable(const UserTable& table) {
    for (const User_Group& row : table) {
        if (IsTooLong(row.Group) || IsTooLong(row.User))
            return UserRefusal::NameTooLong;
        if (IsSecretTooLong(row.Password))
            return UserRefusal::PasswordTooLong;
    }
    if (!HasAdministrator(table))
        return UserRefusal::LastAdministrator;
    return std::nullopt;
}

UserTable UserTableEditor::GroupRows() const {
    UserTable groups;
    std::ranges::copy_if(table_, std::back_inserter(groups), &User_Group::IsGroup);
    return groups;
}

UserTable UserTableEditor::UserRows() const {
    return Without(table_, kGroupRowMark);
}

UserVerdict UserTableEditor::SetGroupRights(const QString& name, const RightSet& rights) {
    if (!HasGroup(GroupRows(), name))
        return std::nullopt;
    UserTable table = Join(UserRows(), GroupRows());
    for (User_Group& row : table) {
        if (row.Group == name)
            row.Rights = rights;
    }
    return Adopt(std::move(table));
}

UserVerdict UserTableEditor::AddGroup(const QString& name, const RightSet& rights) {
    if (name.isEmpty())
        return UserRefusal::GroupNameEmpty;
    if (HasGroup(GroupRows(), name))
        return UserRefusal::GroupExists;
    if (IsTooLong(name))
        return UserRefusal::NameTooLong;
    table_.push_back(User_Group::GroupRow(name, rights));
    return std::nullopt;
}

UserVerdict UserTableEditor::DeleteGroup(int group) {
    if (group == 0)
        return UserRefusal::FirstGroup;
    const QString name = GroupRows().at(group).Group;
    std::erase_if(table_, [&](const User_Group& row) { return row.IsGroup() && row.Group == name; });
    for (User_Group& row : table_) {
        if (row.Group == name)
            row.Group = kOrphansGroup;
    }
    return std::nullopt;
}

UserVerdict UserTableEditor::AddUser(const NewUser& user) {
    const UserVerdict name = CheckNewUserName(user.name);
    const UserVerdict password = CheckNewPassword(user.password, user.confirmation);
    if (name && password)
        return std::min(name, password);
    if (name || password)
        return name ? name : password;

    const UserTable groups = GroupRows();
    const auto group = std::ranges::find(groups, user.group, &User_Group::Group);
    if (group == groups.end())
        return UserRefusal::GroupNotChosen;
    table_.push_back({user.group, user.name, user.password, group->Rights});
    return std::nullopt;
}

UserVerdict UserTableEditor::MayDeleteUser(const QString& name) const {
    if (UserRows().size() <= 1)
        return UserRefusal::LastUser;
    if (HasAdministrator(table_) && !HasAdministrator(Without(table_, name))) {
        return UserRefusal::LastAdministrator;
    }
    return std::nullopt;
}

UserVerdict UserTableEditor::DeleteUser(const QString& name) {
    const UserVerdict verdict = MayDeleteUser(name);
    if (!verdict)
        table_ = Without(table_, name);
    return verdict;
}

UserVerdict UserTableEditor::RenameUser(int user, const QString& name) {
    if (const UserVerdict verdict = CheckNewUserName(name))
        return verdict;
    UserTable users = UserRows();
    users.at(user).User = name;
    table_ = Join(GroupRows(), users);
    return std::nullopt;
}

UserVerdict UserTableEditor::MoveUser(int user, const QString& groupName) {
    const UserTable groups = GroupRows();
    UserTable users = UserRows();
    const auto group = std::ranges::find(groups, groupName, &User_Group::Group);
    if (group != groups.end()) {
        users.at(user).Group = group->Group;
        users.at(user).Rights = group->Rights;
    }
    return Adopt(Join(users, groups));
}

UserVerdict UserTableEditor::MoveUserToNextGroup(int user) {
    const UserTable groups = GroupRows();
    const QString present = UserRows().at(user).Group;
    auto group = std::ranges::find(groups, present, &User_Group::Group);
    if (group == groups.end())
        return MoveUser(user, present);
    if (++group == groups.end())
        group = groups.begin();
    return MoveUser(user, group->Group);
}

UserVerdict UserTableEditor::CheckNewUserName(const QString& name) const {
    if (name == kGroupRowMark)
        return UserRefusal::ReservedName;
    if (name.isEmpty())
        return UserRefusal::UserNameEmpty;
    if (std::ranges::count(table_, name, &User_Group::User) > 0)
        return UserRefusal::UserExists;
    if (IsTooLong(name))
        return UserRefusal::NameTooLong;
    return std::nullopt;
}

UserVerdict UserTableEditor::Adopt(UserTable table) {
    if (HasAdministrator(table_) && !HasAdministrator(table))
        return UserRefusal::LastAdministrator;
    table_ = std::move(table);
    return std::nullopt;
}

}  // namespace kelvo
