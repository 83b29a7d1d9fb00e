#include "core/platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvo {

QString ProgramFolder(const QString& program) {
    QString folder = qEnvironmentVariable("KELVO_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/kelvo/" + program;
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QString FindFileIgnoringCase(const QString& path) {
    if (QFileInfo(path).isFile())
        return path;
    // The root, if any, is kept as it stands: "/", or ":/" for what is compiled in.
    const qsizetype rootLength = path.startsWith(":/") ? 2 : path.startsWith('/') ? 1 : 0;
    QString found = path.left(rootLength);
    for (const QString& name : path.mid(rootLength).split('/', Qt::SkipEmptyParts)) {
        const QString folder = found;
        if (!found.isEmpty() && !found.endsWith('/'))
            found += '/';
        if (QFileInfo::exists(found + name)) {
            found += name;
            continue;
        }
        const QStringList entries =
            QDir(folder.isEmpty() ? "." : folder)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto match = std::ranges::find_if(
            entries, [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
        if (match == entries.end())
            return {};
        found += *match;
    }
    return QFileInfo(found).isFile() ? found : QString();
}

QStringList FindResources(const QString& folder, const QString& name) {
    QStringList found;
    for (const QString& place : {folder, QCoreApplication::applicationDirPath(), QString(":")}) {
        const QString path = FindFileIgnoringCase(place + '/' + name);
        if (!path.isEmpty() && !found.contains(path))
            found << path;
    }
    return found;
}

}  // namespace kelvo
