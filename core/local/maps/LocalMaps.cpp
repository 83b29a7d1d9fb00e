#include "core/local/maps/LocalMaps.h"

#include "core/platform/Files.h"

namespace kelvo {
namespace {

constexpr int kMaxWaitingReads = 64;

}  // namespace

void LocalMaps::ReadTreeFile(FileAnswer answer) {
    const auto read = [folder = Folder(), &logs = logs_] {
        if (const Status promoted = folder.PromoteMapTreeBackup(); !promoted)
            logs.WriteLog(LogKind::System, promoted.Message());
        return ReadFile(folder.TreePath());
    };
    Read(read, std::move(answer));
}

void LocalMaps::ReadPictureFile(const QString& name, FileAnswer answer) {
    if (!IsPlainFileName(name))
        return answer(std::nullopt);
    Read([path = Folder().PicturePath(name)] { return ReadFile(path); }, std::move(answer));
}

bool LocalMaps::LockFor(const VORN_NET::ConnectionId& client) {
    if (IsLocked() || remoteHolder_)
        return false;
    remoteHolder_ = client;
    return true;
}

void LocalMaps::UnlockFor(const VORN_NET::ConnectionId& client) {
    if (remoteHolder_ == client)
        remoteHolder_.reset();
}

void LocalMaps::Fetch(Done done) {
    Work().Run([folder = Folder()] { return folder.PromoteMapTreeBackup(); }, std::move(done));
}

void LocalMaps::Read(std::function<std::optional<QByteArray>()> read, FileAnswer answer) {
    if (waitingReads_ == kMaxWaitingReads)
        return answer(std::nullopt);
    ++waitingReads_;
    Work().Run(std::move(read), [=, this](const std::optional<QByteArray>& content) {
        --waitingReads_;
        answer(content);
    });
}

}  // namespace kelvo
