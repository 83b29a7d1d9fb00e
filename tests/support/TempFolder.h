#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "core/platform/Files.h"

namespace kelvo::test {

// A folder that goes with the test.
class TempFolder {
public:
    QString Path() const { return folder_.path(); }
    QString Path(const QString& name) const { return folder_.filePath(name); }

    bool Has(const QString& name) const { return QFile::exists(Path(name)); }
    QByteArray Read(const QString& name) const { return ReadFile(Path(name)).value_or(QByteArray()); }
    // Makes the folders on the way. Returns the file's path.
    QString Write(const QString& name, const QByteArray& content) const {
        QDir().mkpath(QFileInfo(Path(name)).path());
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("Cannot write %s", qPrintable(file.fileName()));
        return file.fileName();
    }

private:
    QTemporaryDir folder_;
};

}  // namespace kelvo::test
