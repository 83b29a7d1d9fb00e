#pragma once

#include <QStringList>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kelvo {

// In the order of the users file and of the wire.
enum class Right { Default, Setting, SystemShutdown, Control, Search, Backup, Network, E_Map };

inline constexpr Right kAllRights[] = {
    Right::Default, Right::Setting, Right::SystemShutdown, Right::Control,
    Right::Search,  Right::Backup,  Right::Network,        Right::E_Map,
};

struct RightSet {
    std::array<bool, std::size(kAllRights)> Granted{};

    static RightSet Of(std::initializer_list<Right> rights);
    static RightSet All();

    bool& operator[](Right right) { return Granted[static_cast<size_t>(right)]; }
    bool operator[](Right right) const { return Granted[static_cast<size_t>(right)]; }
    bool operator==(const RightSet&) const = default;
};

// Stands for user name and password in a group's own row.
inline constexpr QLatin1String kGroupRowMark("---");

// A row of the user table: a user, or a group. A user's rights are a copy of its group's.
struct User_Group {
    static constexpr int kMaxNameLength = 32;

    QString Group;
    QString User;
    QString Password;  // in clear: the protocol carries it
    RightSet Rights;

    static User_Group GroupRow(QString name, RightSet rights);
    static User_Group LoggedOut();  // the user "Default", without any right

    bool IsGroup() const { return User == kGroupRowMark; }
    bool Has(Right right) const { return Rights[right]; }
    bool operator==(const User_Group&) const = default;
};

using UserTable = std::vector<User_Group>;

// The groups "guest" and "admin", each with a user of the same name.
UserTable DefaultUserTable(const QString& adminPassword, const QString& guestPassword);

// The first user with exactly this name and password, returned without the password.
std::optional<User_Group> FindLogin(const UserTable& table, const QString& name, const QString& password);

// The same, among the users who may log in over the network.
std::optional<User_Group> FindNetworkLogin(const UserTable& table, const QString& name,
                                           const QString& password);

// Whether some user may open the set-up windows. Without one the table can never be edited again.
bool HasAdministrator(const UserTable& table);

// The users of `before` who are gone from `after` or have other rights there.
QStringList UsersToDisconnect(const UserTable& before, const UserTable& after);

}  // namespace kelvo
