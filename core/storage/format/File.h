#pragma once

#include <QString>
#include <optional>

#include "core/foundation/Bytes.h"
#include "core/platform/FileDescriptor.h"

namespace kelvo::VornStorage {

// Unbuffered reads and writes at given offsets. On a file that is not open everything fails.
class File {
public:
    enum class Mode { Read, Update, UpdateOrCreate };

    File() = default;
    File(const QString& path, Mode mode);

    explicit operator bool() const { return bool(descriptor_); }
    // A second handle, for use on another thread or outside a lock.
    File Duplicate() const;

    uint64_t Size() const;
    // Whether the file was deleted while it was open.
    bool IsDeleted() const;

    // Fewer bytes when the file ends first.
    QByteArray ReadAt(uint64_t offset, size_t count) const;
    bool ReadAt(uint64_t offset, std::span<uint8_t> into) const;
    // Whether the disk has ever refused a read: what seems missing may then still be there.
    bool HadReadError() const { return hadReadError_; }

    // Writes the pieces back to back.
    bool WriteAt(uint64_t offset, std::span<const Bytes> pieces);
    bool WriteAt(uint64_t offset, const QByteArray& bytes);
    bool Resize(uint64_t size);
    bool Sync();

private:
    size_t ReadUpTo(uint64_t offset, std::span<uint8_t> into) const;

    FileDescriptor descriptor_;
    mutable bool hadReadError_ = false;
};

// Tells a folder from another that later stands at its path. Nothing when there is no folder.
using FolderIdentity = std::optional<std::pair<uint64_t, uint64_t>>;
FolderIdentity IdentifyFolder(const QString& path);

}  // namespace kelvo::VornStorage
