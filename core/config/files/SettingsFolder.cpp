#include "core/config/files/SettingsFolder.h"

#include <QDir>

namespace kelvo {

Status SettingsFolder::Write(const QString& name, const QByteArray& content) const {
    return WriteFileAtomically(Path(name), content, FileAccess::OwnerOnly);
}

Status SettingsFolder::WriteWithBackup(const QString& name, const QByteArray& content) const {
    if (Status written = Write(name, content); !written)
        return written;
    QDir().mkpath(BackupPath(""));
    if (const Status copied = WriteFileAtomically(BackupPath(name), content, FileAccess::OwnerOnly); !copied)
        Log("Backup copy failed - " + copied.Message());
    return Status::Ok();
}

}  // namespace kelvo
