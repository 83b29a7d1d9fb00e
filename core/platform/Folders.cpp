#include "core/platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace kelvo {

QString ProgramFolder(const QString& program) {
    QString folder = qEnvironmentVariable("KELVO_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/kelvo/" + program;
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QStringList FindResources(const QString& folder, const QString& name) {
    QStringList found;
    for (const QString& place : {folder, QCoreApplication::applicationDirPath(), QString(":")}) {
        const QString path = place + '/' + name;
        if (QFileInfo(path).isFile() && !found.contains(path))
            found << path;
    }
    return found;
}

}  // namespace kelvo
