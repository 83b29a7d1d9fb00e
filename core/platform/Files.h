#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/platform/Status.h"

namespace kelvo {

enum class FileAccess { Normal, OwnerOnly };

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> ReadFile(const QString& path);

// Writes aside, syncs and renames: whatever happens, `path` holds the old content or the new.
Status WriteFileAtomically(const QString& path, const QByteArray& content,
                           FileAccess access = FileAccess::Normal);
Status CopyFileAtomically(const QString& from, const QString& to, FileAccess access = FileAccess::Normal);

// Whether a name from outside can be joined to a folder without leaving it.
bool IsPlainFileName(const QString& name);

bool IsDirectory(const QString& path);

// Removes a folder and all in it, read-only files too. Symbolic links are removed, never followed.
// False when `path` is no folder or is still there.
bool DeleteFolderTree(const QString& path);

}  // namespace kelvo
