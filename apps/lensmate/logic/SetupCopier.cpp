#include "apps/lensmate/logic/SetupCopier.h"

#include <QDir>

#include "core/platform/Files.h"

namespace kelvo::lensmate {
namespace {

const QStringList kFiles = {
    "Color_Loc.bin", "CertainSchedual.xml", "EMailList.xml",   "GeneralCamera.xml", "SystemConfig.xml",
    "UserGroup.xml", "lensmate_Lang.txt",   "IPCamconfig.txt", "DetectConfig.ini",  "LoadIconString.ini",
    "recorder.ini",  "PTZ_TC_Config.ini",   "StorageInfo.ini", "ScreenSplitSet.ini"};
const QStringList kFolders = {"Backup", "Resource", "E_Map", "Wave"};

QString RealPath(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// Any of the files may hold a password, and a backup may come from a medium that knows no permissions.
void CopyFile(const QString& from, const QString& to, CopyReport& report) {
    report.log << " Copying " + from + " ... ";
    if (const Status copied = CopyFileAtomically(from, to, FileAccess::OwnerOnly); !copied)
        report.failures << copied.Message();
}

void CopySetupTree(const QString& from, const QString& to, CopyReport& report) {
    if (QFileInfo(to).isSymLink() || !QDir(from).isReadable()) {
        report.failures << from + " - cannot be copied to " + to;
        return;
    }
    if (!IsDirectory(to)) {
        report.log << " Making " + to + " ... ";
        if (!QDir().mkpath(to)) {
            report.failures << Status::LastError(to).Message();
            return;
        }
    }
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        (entry.isDir() ? CopySetupTree : CopyFile)(entry.filePath(), to + '/' + entry.fileName(), report);
}

// The entry of that name, in whatever case it is written. Empty when there is none.
QString FindEntry(const QString& folder, const QString& name, QDir::Filters kind) {
    const QStringList found = QDir(folder).entryList({name}, kind | QDir::NoSymLinks);
    return found.isEmpty() ? QString() : folder + '/' + (found.contains(name) ? name : found.first());
}

}  // namespace

bool IsSameFolder(const QString& a, const QString& b) {
    return RealPath(a) == RealPath(b);
}

bool SetupsOverlap(const QString& a, const QString& b) {
    const auto liesInSetupOf = [](const QString& inner, const QString& outer) {
        return std::ranges::any_of(kFolders, [&](const QString& name) {
            return (RealPath(inner) + '/')
                .startsWith(QDir(RealPath(outer)).filePath(name) + '/', Qt::CaseInsensitive);
        });
    };
    return liesInSetupOf(a, b) || liesInSetupOf(b, a);
}

CopyReport CopySetup(const QString& from, const QString& to) {
    CopyReport report;
    if (!QDir(from).isReadable())
        report.failures << from + " - cannot be read";
    for (const QString& name : kFiles) {
        if (const QString file = FindEntry(from, name, QDir::Files); !file.isEmpty())
            CopyFile(file, to + '/' + name, report);
    }
    for (const QString& name : kFolders) {
        if (const QString folder = FindEntry(from, name, QDir::Dirs); !folder.isEmpty())
            CopySetupTree(folder, to + '/' + name, report);
    }
    return report;
}

}  // namespace kelvo::lensmate
