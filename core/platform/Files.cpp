#include "core/platform/Files.h"

#include <fcntl.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/platform/FileDescriptor.h"

namespace kelvo {
namespace {

// Makes a rename survive a power cut.
void SyncFolder(const QString& folder) {
    const FileDescriptor descriptor(::open(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor)
        ::fsync(descriptor.Get());
}

}  // namespace

std::optional<QByteArray> ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return content;
}

Status WriteFileAtomically(const QString& path, const QByteArray& content, FileAccess access) {
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        (access == FileAccess::Normal || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) &&
        file.write(content) == content.size() && file.flush() && ::fsync(file.handle()) == 0 && file.commit();
    // The save file's own words would call a folder in the way an existing file.
    if (!written)
        return Status::Failure(path + " - " +
                               (IsDirectory(path) ? QString("this is a folder") : file.errorString()));
    SyncFolder(QFileInfo(path).absolutePath());
    return Status::Ok();
}

Status CopyFileAtomically(const QString& from, const QString& to, FileAccess access) {
    const std::optional<QByteArray> content = ReadFile(from);
    return content ? WriteFileAtomically(to, *content, access) : Status::LastError(from);
}

bool IsPlainFileName(const QString& name) {
    const auto isForbidden = [](QChar c) { return c == '/' || c == '\\' || c.unicode() < ' '; };
    return !name.isEmpty() && name != "." && name != ".." && std::ranges::none_of(name, isForbidden);
}

bool IsDirectory(const QString& path) {
    return QFileInfo(path).isDir();
}

bool DeleteFolderTree(const QString& path) {
    const QFileInfo folder(QDir::cleanPath(path));
    return folder.isDir() && !folder.isSymLink() && QDir(path).removeRecursively();
}

}  // namespace kelvo
