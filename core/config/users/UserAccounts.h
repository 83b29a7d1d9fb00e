#pragma once

#include "core/config/SettingsStore.h"
#include "core/config/users/UserDirectory.h"

namespace kelvo {

// The connections of remote clients, by user name.
class RemoteUsers {
public:
    virtual ~RemoteUsers() = default;
    virtual bool IsRemoteUserConnected(const QString& user) const = 0;
    virtual void DropRemoteUser(const QString& user) = 0;
};

// The recorder's users: who is logged in at its screen, and what follows from a new user table.
// Any thread may call it.
class UserAccounts : public UserDirectory {
    Q_OBJECT

public:
    UserAccounts(SettingsStore& store, RemoteUsers& remoteUsers) : store_(store), remoteUsers_(remoteUsers) {}

    // Never holds a password. User_Group::LoggedOut() while nobody is logged in.
    User_Group CurrentUser() const { return *current_.Get(); }
    // A failed login changes nothing.
    bool Login(const QString& name, const QString& password);
    void Logout();

    // Both save the table and then drop the remote users who are gone or have other rights; a refused
    // or failed save changes nothing. Only Save, the operator's own, updates the current user.
    Status Save(const UserTable& table);
    void SaveTable(const UserTable& table, Done done) override { done(Save(table)); }
    // `saved` runs once the save has ended, either way, and before anybody is dropped: a login that
    // follows it meets the new table, and an answer sent from it still reaches a sender who is dropped.
    Status ApplyRemoteUserGroups(const UserTable& table, const std::function<void()>& saved = {});

    UserTable Table() const override { return *store_.Users(); }
    std::optional<UserPresence> PresenceOf(const QString& user) const;
    void FindPresence(const QString& user, PresenceAnswer answer) const override { answer(PresenceOf(user)); }

signals:
    void CurrentUserChanged();
    // By the operator.
    void Saved();

private:
    Status PutInForce(const UserTable& table, const std::function<void()>& saved = {});
    void SetCurrentUser(User_Group user);

    SettingsStore& store_;
    RemoteUsers& remoteUsers_;
    std::mutex saveMutex_;
    Snapshot<User_Group> current_{User_Group::LoggedOut()};
};

}  // namespace kelvo
