#include "core/config/files/SettingsFolder.h"

#include <QDebug>
#include <QDir>

namespace kelvo {

void SettingsFolder::Report(const QString& text) const {
    Log(text);
    qWarning().noquote() << text;
}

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
