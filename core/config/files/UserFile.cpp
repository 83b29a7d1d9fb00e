#include "core/config/files/UserFile.h"

#include <QUuid>

namespace kelvo {
namespace {

// Holds the id of the boot in which the default users were last written.
constexpr QLatin1String kBootMarkerName("FirstStart.marker");

constexpr const char* kRightColumns[] = {"Default", "Setting", "SystemShutdown", "Control",
                                         "Search",  "Backup",  "Network",        "E_Map"};

QByteArray BootId() {
    return ReadFile("/proc/sys/kernel/random/boot_id").value_or("unknown");
}

// A group's row has the mark in place of a password, and in clear. Comes after the user's name.
Field PasswordField(User_Group& row, const Vorn4blowfish& cipher) {
    const Field secret = field::Secret("Password", row.Password, cipher);
    return {secret.column,
            [&row, secret] { return row.IsGroup() ? QString(kGroupRowMark) : secret.format(); },
            [&row, secret](const QString& text) {
                row.Password = kGroupRowMark;
                return row.IsGroup() || secret.parse(text);
            }};
}

Fields UserFields(User_Group& row, const Vorn4blowfish& cipher) {
    Fields fields = {
        field::String("Group", User_Group::kMaxNameLength, row.Group),
        field::String("User", User_Group::kMaxNameLength, row.User),
        PasswordField(row, cipher),
    };
    for (const Right right : kAllRights) {
        Field flag = field::Flag(kRightColumns[int(right)], row.Rights[right]);
        fields.push_back(right == Right::E_Map ? std::move(flag).Added(field::kFalse) : flag);
    }
    return fields;
}

Fields Declaration(User_Group&& any, const Vorn4blowfish& cipher) {
    return UserFields(any, cipher);
}

QString AdminPassword(const PasswordPrompt& prompt) {
    const QString password = qEnvironmentVariable("KELVO_ADMIN_PASSWORD");
    return password.isEmpty() && prompt ? prompt().value_or("") : password;
}

QString GuestPassword() {
    const QString password = qEnvironmentVariable("KELVO_GUEST_PASSWORD");
    return password.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : password;
}

}  // namespace

UserFile::UserFile(const SettingsFolder& folder)
    : folder_(folder),
      file_(folder, "UserGroup.xml", Declaration({}, folder.Cipher()), SettingsFile::Form::Enciphered) {}

Status UserFile::Load(UserTable& users, const PasswordPrompt& prompt) {
    bool created = false;
    const Status loaded = file_.Load([&](DataTable& table) { return Read(table, users); },
                                     [&](DataTable& table) {
                                         created = true;
                                         return FillWithDefaults(table, prompt);
                                     });
    // Marked last, so that a start that failed or was cancelled does not use up the one chance.
    return loaded && created ? folder_.Write(kBootMarkerName, BootId()) : loaded;
}

Status UserFile::Save(const UserTable& users) {
    DataTable table = file_.EmptyTable();
    const Status filled = Fill(table, users);
    return filled ? file_.Save(table) : filled;
}

ReadStatus UserFile::Read(const DataTable& table, UserTable& users) const {
    users.assign(table.RowCount(), {});
    for (int index = 0; User_Group & row : users) {
        if (ReadStatus read = table.Read(index++, UserFields(row, folder_.Cipher())); !read)
            return read;
    }
    return std::ranges::all_of(users, &User_Group::IsGroup) ? Status::Failure("it holds no user")
                                                            : Status::Ok();
}

Status UserFile::Fill(DataTable& table, const UserTable& users) const {
    for (User_Group row : users) {
        if (Status added = table.Append(UserFields(row, folder_.Cipher())); !added)
            return added;
    }
    return Status::Ok();
}

Status UserFile::FillWithDefaults(DataTable& table, const PasswordPrompt& prompt) const {
    if (ReadFile(folder_.Path(kBootMarkerName)) == BootId()) {
        return Status::Failure(QString("Failed to load User Account.(Can't %1 file:%2)")
                                   .arg(file_.Exists() ? "read" : "find", file_.Path()));
    }
    const QString adminPassword = AdminPassword(prompt);
    if (adminPassword.isEmpty())
        return Status::Failure(
            "The user \"admin\" needs a first password. Set KELVO_ADMIN_PASSWORD and start again.");
    return Fill(table, DefaultUserTable(adminPassword, GuestPassword()));
}

}  // namespace kelvo
