#pragma once

#include "core/config/files/DataTable.h"
#include "core/config/files/SettingsFolder.h"

namespace kelvo {

// An XML settings file that looks after itself. An older or UTF-16 file is brought up to date, a
// missing one is created, and a damaged one is replaced by its backup copy or else built anew. What
// is replaced stays beside it as "<name>.aside-<number>", and the system log and standard error say
// so. A plain file with a value that a hand edit got wrong is not replaced: its load fails, naming
// the file, the row and the column, and leaves the file as it is. An enciphered file is edited by no
// hand, so all that is wrong with it is damage.
class SettingsFile {
public:
    enum class Form { Plain, Enciphered };

    // Takes the settings out of a table, to which it may add missing rows.
    using Reader = std::function<ReadStatus(DataTable&)>;
    // Gives a new file its rows. Failing refuses to create the file, and leaves all as it is.
    using Seeder = std::function<Status(DataTable&)>;

    // Of `fields`, only the columns are kept.
    SettingsFile(const SettingsFolder& folder, QString name, const Fields& fields, Form form = Form::Plain);

    QString Path() const { return folder_.Path(name_); }
    bool Exists() const;

    // `read` may run several times; on success its last run was on the table now in the file.
    Status Load(const Reader& read, const Seeder& seed = {});

    const DataTable& Table() const { return table_; }  // as last loaded or saved
    const DataTable& EmptyTable() const { return empty_; }

    Status Save(const DataTable& table);
    Status SaveWithoutBackup(const DataTable& table);

private:
    struct Content {
        DataTable table;
        bool outdated;  // the bytes are not what a save would write
    };

    struct Reading {
        std::optional<Content> content;
        ReadStatus failure = Status::Ok();  // when there is no content
    };

    Reading Understand(const std::optional<QByteArray>& bytes, const Reader& read) const;
    Status Adopt(const Content& content);
    Status Recover(const Reader& read, const Seeder& seed, const QString& damage);
    // Adds to `kept` where the files that it replaced now are.
    Status Create(const Reader& read, const Seeder& seed, QStringList* kept = nullptr);
    QByteArray Encode(const DataTable& table) const;

    const SettingsFolder& folder_;
    const QString name_;
    const Form form_;
    const DataTable empty_;
    DataTable table_;
};

}  // namespace kelvo
