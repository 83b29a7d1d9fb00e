#include "core/remote/commands/UserClient.h"

#include <QTimer>

#include "core/commands/UserTableBlock.h"
#include "core/config/users/UserTableEditor.h"
#include "core/foundation/Texts.h"

namespace kelvo::VORN_NET {

UserClient::UserClient(CClientControl& control) : control_(control) {
    control.OnAnswer<UserTableBlock>(Command::GetUserGroup,
                                     [this](const UserTableBlock& block) { AckUserGroup(block.rows); });
    control.OnAnswer<UserTableBlock>(Command::ServerReqRefreshUserGroup, [this](const UserTableBlock& block) {
        ServerReqRefreshUserGroup(block.rows);
    });
    connect(&control, &CClientControl::ConnectionChanged, this, [this](bool connected) {
        if (!connected)
            return;
        hasTable_ = false;
        AskForTable(++logins_);
    });
    connect(&control, &CClientControl::Cleared, this, [this] {
        SetTable({});
        SetCurrentUser(User_Group::LoggedOut());
    });
}

namespace {

// A group row counts by its group, a user row by its user.
bool SameRow(const User_Group& one, const User_Group& other) {
    return one.IsGroup() == other.IsGroup() &&
           (one.IsGroup() ? one.Group == other.Group : one.User == other.User);
}

const User_Group* Find(const UserTable& table, const User_Group& row) {
    const auto found =
        std::ranges::find_if(table, [&](const User_Group& held) { return SameRow(held, row); });
    return found != table.end() ? &*found : nullptr;
}

// A user that the page renamed and changed in nothing else: its row as `shown` had it.
const User_Group* RenamedFrom(const UserTable& shown, const UserTable& edited, const User_Group& row) {
    if (row.IsGroup())
        return nullptr;
    const auto found = std::ranges::find_if(shown, [&](const User_Group& before) {
        User_Group renamed = before;
        renamed.User = row.User;
        return !before.IsGroup() && renamed == row && !Find(edited, before);
    });
    return found != shown.end() ? &*found : nullptr;
}

// `edited` was made from `shown`; `current` is the recorder's table now, which somebody else may have
// changed meanwhile. What the edits left alone is taken from `current`: a row changed or added there
// stays as it is, and a row deleted there stays deleted. A password, and a group with its rights, count
// as changes of their own; a renamed user keeps what `current` has for it. Rights that the page gave a
// group are its users' too, also of those that came to it meanwhile.
UserTable Merged(const UserTable& shown, const UserTable& edited, const UserTable& current) {
    UserTable merged;
    for (const User_Group& row : edited) {
        const User_Group* kept = Find(shown, row);
        const User_Group* before = kept ? kept : RenamedFrom(shown, edited, row);
        const User_Group* now = Find(current, before ? *before : row);
        if (!before) {
            merged.push_back(row);
        } else if (row != *before) {
            User_Group& changed = merged.emplace_back(now ? *now : *before);
            changed.User = row.User;
            if (row.Password != before->Password)
                changed.Password = row.Password;
            if (row.Group != before->Group || row.Rights != before->Rights) {
                changed.Group = row.Group;
                changed.Rights = row.Rights;
            }
        } else if (now) {
            merged.push_back(*now);
        }
    }
    for (const User_Group& row : current) {
        if (!Find(shown, row) && !Find(edited, row))
            merged.push_back(row);
    }
    for (const User_Group& group : edited) {
        const User_Group* before = group.IsGroup() ? Find(shown, group) : nullptr;
        if (!before || before->Rights == group.Rights)
            continue;
        for (User_Group& row : merged) {
            if (row.Group == group.Group)
                row.Rights = group.Rights;
        }
    }
    return merged;
}

}  // namespace

// The recorder acknowledges a failed save too, so the table is read back.
void UserClient::SaveTable(const UserTable& edited, Done done) {
    if (const UserVerdict refusal = CheckUserTable(edited))
        return done(Status::Failure(RefusalText(*refusal)));
    if (Table().empty())
        return done(AnswerStatus(false));
    ++saves_;
    const auto end = [this, done](const Status& status) {
        --saves_;
        done(status);
    };
    control_.Ask<UserTableBlock>(
        Command::GetUserGroup, [=, this, shown = Table()](const std::optional<UserTableBlock>& current) {
            if (!current)
                return end(AnswerStatus(false));
            const UserTable table = Merged(shown, edited, current->rows);
            if (const UserVerdict refusal = CheckUserTable(table))
                return end(Status::Failure(RefusalText(*refusal)));
            control_.Ask(
                {Command::SetUserGroup, UserTableBlock{table}}, [=, this](std::optional<Receipt> receipt) {
                    if (!receipt)
                        return end(AnswerStatus(false));
                    control_.Ask<UserTableBlock>(
                        Command::GetUserGroup, [=, this](const std::optional<UserTableBlock>& stored) {
                            // There is no answer when the new table has thrown this user off.
                            if (stored && stored->rows != table)
                                return end(Status::Failure(UiText(Text::SetupFailed)));
                            TakeSaved(table, table == edited);
                            end(Status::Ok());
                        });
                });
        });
}

// The login's rights are in the table, so it is asked for until it comes, for as long as the login lasts.
// An answer too late for its question still brings the table. So the table is asked for again only once
// that can no longer come: on a slow line each question more would hold up the answers behind its own.
void UserClient::AskForTable(uint64_t login) {
    control_.Ask<UserTableBlock>(
        Command::GetUserGroup, [this, login](const std::optional<UserTableBlock>& block) {
            if (block)
                return;
            QTimer::singleShot(control_.LateAnswerTime(), Qt::PreciseTimer, this, [this, login] {
                if (!hasTable_ && login == logins_ && control_.IsConnected())
                    AskForTable(login);
            });
        });
}

void UserClient::FindPresence(const QString& user, PresenceAnswer answer) const {
    if (user == CurrentUser().User)
        return answer(UserPresence::Here);
    control_.Ask<QString>(Command::GetServerCurrentUser, [=](const std::optional<QString>& atRecorder) {
        if (!atRecorder)
            return answer(std::nullopt);
        answer(user == *atRecorder ? UserPresence::AtRecorder : UserPresence::Absent);
    });
}

// As the recorder's login check does, among the rows that may log in over the network.
void UserClient::AckUserGroup(const UserTable& table) {
    hasTable_ = true;
    if (saves_ == 0)
        SetTable(table);
    UserTable admitted = table;
    std::erase_if(admitted, [](const User_Group& row) { return !row.Has(Right::Network); });
    const auto login = control_.Login();
    if (const std::optional<User_Group> user = FindLogin(admitted, login->user, login->password))
        SetCurrentUser(*user);
}

void UserClient::ServerReqRefreshUserGroup(const UserTable& table) {
    hasTable_ = true;
    SetTable(table);
    const auto row = std::ranges::find(table, control_.Login()->user, &User_Group::User);
    if (row != table.end())
        SetCurrentUser(*row);
    else
        control_.Dismiss("Server Delete User, Connect Delete.", "warning");
}

void UserClient::SetTable(const UserTable& table) {
    if (table == Table())
        return;
    table_.Set(table);
    QMetaObject::invokeMethod(this, &UserDirectory::Replaced);
}

void UserClient::TakeSaved(const UserTable& table, bool isShown) {
    table_.Set(table);
    if (!isShown)
        QMetaObject::invokeMethod(this, &UserDirectory::Replaced);
}

void UserClient::SetCurrentUser(User_Group user) {
    user.Password.clear();
    if (user == CurrentUser())
        return;
    if (user != User_Group::LoggedOut())
        control_.SetKnownRights(user.Rights);
    current_.Set(std::move(user));
    QMetaObject::invokeMethod(this, &UserClient::CurrentUserChanged);
}

}  // namespace kelvo::VORN_NET
