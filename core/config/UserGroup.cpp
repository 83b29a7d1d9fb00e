#include "core/config/UserGroup.h"

#include <algorithm>

namespace kelvo {

RightSet RightSet::Of(std::initializer_list<Right> rights) {
    RightSet set;
    for (const Right right : rights)
        set[right] = true;
    return set;
}

RightSet RightSet::All() {
    RightSet set;
    set.Granted.fill(true);
    return set;
}

User_Group User_Group::GroupRow(QString name, RightSet rights) {
    return {std::move(name), kGroupRowMark, kGroupRowMark, rights};
}

User_Group User_Group::LoggedOut() {
    return {"", "Default", "", {}};
}

UserTable DefaultUserTable(const QString& adminPassword, const QString& guestPassword) {
    const RightSet guestRights = RightSet::Of({Right::Default});
    return {
        User_Group::GroupRow("guest", guestRights),
        {"guest", "guest", guestPassword, guestRights},
        User_Group::GroupRow("admin", RightSet::All()),
        {"admin", "admin", adminPassword, RightSet::All()},
    };
}

std::optional<User_Group> FindLogin(const UserTable& table, const QString& name, const QString& password) {
    for (const User_Group& row : table) {
        if (!row.IsGroup() && row.User == name && row.Password == password) {
            return User_Group{row.Group, row.User, "", row.Rights};
        }
    }
    return std::nullopt;
}

std::optional<User_Group> FindNetworkLogin(const UserTable& table, const QString& name,
                                           const QString& password) {
    UserTable admitted = table;
    std::erase_if(admitted, [](const User_Group& row) { return !row.Has(Right::Network); });
    return FindLogin(admitted, name, password);
}

bool HasAdministrator(const UserTable& table) {
    return std::ranges::any_of(
        table, [](const User_Group& row) { return !row.IsGroup() && row.Has(Right::Setting); });
}

QStringList UsersToDisconnect(const UserTable& before, const UserTable& after) {
    QStringList names;
    for (const User_Group& user : before) {
        if (user.IsGroup())
            continue;
        const auto successor = std::ranges::find(after, user.User, &User_Group::User);
        if (successor == after.end() || successor->Rights != user.Rights)
            names.push_back(user.User);
    }
    return names;
}

}  // namespace kelvo
