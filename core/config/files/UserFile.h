#pragma once

#include "core/config/UserGroup.h"
#include "core/config/files/SettingsFile.h"

namespace kelvo {

// Asks the owner for the first password of "admin". Nothing, when there is no answer.
using PasswordPrompt = std::function<std::optional<QString>()>;

// UserGroup.xml: the user table, enciphered as a whole, with each password enciphered once more.
//
// A file that is missing, or damaged along with its backup copy, is replaced by the default users,
// but only once for each start of the machine. Their passwords are $KELVO_ADMIN_PASSWORD, or else
// the answer to `prompt`, and $KELVO_GUEST_PASSWORD, or else a random one.
class UserFile {
public:
    explicit UserFile(const SettingsFolder& folder);

    Status Load(UserTable& users, const PasswordPrompt& prompt);
    Status Save(const UserTable& users);

private:
    ReadStatus Read(const DataTable& table, UserTable& users) const;
    Status Fill(DataTable& table, const UserTable& users) const;
    Status FillWithDefaults(DataTable& table, const PasswordPrompt& prompt) const;

    const SettingsFolder& folder_;
    SettingsFile file_;
};

}  // namespace kelvo
