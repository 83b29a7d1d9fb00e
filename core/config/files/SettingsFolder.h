#pragma once

#include "core/foundation/Blowfish.h"
#include "core/foundation/LogFileManager.h"
#include "core/platform/Files.h"

namespace kelvo {

// The folder of the settings files with its subfolder "Backup", and what all the files share.
class SettingsFolder {
public:
    SettingsFolder(QString path, CLogFileManager& logs) : path_(std::move(path)), logs_(logs) {}

    QString Path(const QString& name) const { return path_ + '/' + name; }
    QString BackupPath(const QString& name) const { return path_ + "/Backup/" + name; }
    const Vorn4blowfish& Cipher() const { return cipher_; }

    // Both write atomically and for the owner's eyes only. A failed copy is logged, but fails nothing.
    Status Write(const QString& name, const QByteArray& content) const;
    Status WriteWithBackup(const QString& name, const QByteArray& content) const;

    // To the system log, as soon as there is one.
    void Log(const QString& text) const { logs_.WriteLogWhenAdded(LogKind::System, text); }
    // To the system log and to standard error: for what was changed without being asked.
    void Report(const QString& text) const;

private:
    const QString path_;
    CLogFileManager& logs_;
    const Vorn4blowfish cipher_;
};

}  // namespace kelvo
