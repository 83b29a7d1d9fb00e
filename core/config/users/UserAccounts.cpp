#include "core/config/users/UserAccounts.h"

namespace kelvo {

bool UserAccounts::Login(const QString& name, const QString& password) {
    const std::optional<User_Group> user = FindLogin(*store_.Users(), name, password);
    if (user)
        SetCurrentUser(*user);
    return user.has_value();
}

void UserAccounts::Logout() {
    SetCurrentUser(User_Group::LoggedOut());
}

Status UserAccounts::Save(const UserTable& table) {
    Status saved = PutInForce(table);
    const User_Group current = CurrentUser();
    const auto row = std::ranges::find(table, current.User, &User_Group::User);
    // A user who happens to be called "Default" must not lend its rights to nobody.
    if (saved && row != table.end() && current != User_Group::LoggedOut())
        SetCurrentUser(*row);
    if (saved)
        emit Saved();
    return saved;
}

Status UserAccounts::ApplyRemoteUserGroups(const UserTable& table, const std::function<void()>& onSaved) {
    Status saved = PutInForce(table, onSaved);
    if (saved)
        emit Replaced();
    return saved;
}

std::optional<UserPresence> UserAccounts::PresenceOf(const QString& user) const {
    if (user == CurrentUser().User)
        return UserPresence::Here;
    return remoteUsers_.IsRemoteUserConnected(user) ? UserPresence::Remote : UserPresence::Absent;
}

Status UserAccounts::PutInForce(const UserTable& table, const std::function<void()>& onSaved) {
    std::unique_lock guard(saveMutex_);
    const QStringList outdated = UsersToDisconnect(*store_.Users(), table);
    Status saved = store_.SaveUserGroup(table);
    guard.unlock();
    if (onSaved)
        onSaved();
    if (!saved)
        return saved;

    for (const QString& user : outdated) {
        if (remoteUsers_.IsRemoteUserConnected(user))
            remoteUsers_.DropRemoteUser(user);
    }
    return Status::Ok();
}

void UserAccounts::SetCurrentUser(User_Group user) {
    user.Password.clear();
    current_.Set(std::move(user));
    emit CurrentUserChanged();
}

}  // namespace kelvo
