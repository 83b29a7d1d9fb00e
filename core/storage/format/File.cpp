#include "core/storage/format/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <QFile>
#include <climits>

namespace kelvo::VornStorage {
namespace {

int OpenFlags(File::Mode mode) {
    const int access = mode == File::Mode::Read ? O_RDONLY : O_RDWR;
    return access | (mode == File::Mode::UpdateOrCreate ? O_CREAT : 0) | O_CLOEXEC;
}

// What is left of `pieces` once `count` bytes are written.
std::span<iovec> Advance(std::span<iovec> pieces, size_t count) {
    while (!pieces.empty() && pieces.front().iov_len <= count) {
        count -= pieces.front().iov_len;
        pieces = pieces.subspan(1);
    }
    if (!pieces.empty())
        pieces.front() = {static_cast<char*>(pieces.front().iov_base) + count,
                          pieces.front().iov_len - count};
    return pieces;
}

}  // namespace

File::File(const QString& path, Mode mode)
    : descriptor_(::open(QFile::encodeName(path), OpenFlags(mode), DEFFILEMODE)) {}

File File::Duplicate() const {
    File copy;
    copy.descriptor_ = FileDescriptor(::fcntl(descriptor_.Get(), F_DUPFD_CLOEXEC, 0));
    return copy;
}

uint64_t File::Size() const {
    struct stat status;
    return ::fstat(descriptor_.Get(), &status) == 0 ? uint64_t(status.st_size) : 0;
}

bool File::IsDeleted() const {
    struct stat status;
    return ::fstat(descriptor_.Get(), &status) == 0 && status.st_nlink == 0;
}

QByteArray File::ReadAt(uint64_t offset, size_t count) const {
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    bytes.truncate(qsizetype(ReadUpTo(offset, {reinterpret_cast<uint8_t*>(bytes.data()), count})));
    return bytes;
}

bool File::ReadAt(uint64_t offset, std::span<uint8_t> into) const {
    return ReadUpTo(offset, into) == into.size();
}

size_t File::ReadUpTo(uint64_t offset, std::span<uint8_t> into) const {
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t count = TEMP_FAILURE_RETRY(
            ::pread(descriptor_.Get(), into.data() + done, into.size() - done, off_t(offset + done)));
        hadReadError_ |= count < 0;
        if (count <= 0)
            break;
        done += size_t(count);
    }
    return done;
}

bool File::WriteAt(uint64_t offset, std::span<const Bytes> pieces) {
    std::vector<iovec> vectors;
    for (const Bytes piece : pieces)
        vectors.push_back({const_cast<uint8_t*>(piece.data()), piece.size()});

    for (std::span<iovec> rest = Advance(vectors, 0); !rest.empty();) {
        const ssize_t count = TEMP_FAILURE_RETRY(::pwritev(
            descriptor_.Get(), rest.data(), int(std::min<size_t>(rest.size(), IOV_MAX)), off_t(offset)));
        if (count <= 0)
            return false;
        offset += uint64_t(count);
        rest = Advance(rest, size_t(count));
    }
    return true;
}

bool File::WriteAt(uint64_t offset, const QByteArray& bytes) {
    return WriteAt(offset, std::array{AsBytes(bytes)});
}

bool File::Resize(uint64_t size) {
    return ::ftruncate(descriptor_.Get(), off_t(size)) == 0;
}

bool File::Sync() {
    return ::fdatasync(descriptor_.Get()) == 0;
}

FolderIdentity IdentifyFolder(const QString& path) {
    struct stat status;
    if (::stat(QFile::encodeName(path), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return std::pair<uint64_t, uint64_t>(status.st_dev, status.st_ino);
}

}  // namespace kelvo::VornStorage
