#include "core/local/maps/LocalMaps.h"

#include "core/platform/Files.h"

namespace kelvo {
namespace {

constexpr int kMaxWaitingReads = 64;
constexpr int kMaxWaitingUploadChecks = 2;

}  // namespace

void LocalMaps::ReadTreeFile(FileAnswer answer) {
    const auto read = [folder = Folder(), &logs = logs_] {
        if (const Status promoted = folder.PromoteMapTreeBackup(); !promoted)
            logs.WriteLog(LogKind::System, promoted.Message());
        return ReadFile(folder.TreePath());
    };
    Read(read, [=, this](const std::optional<QByteArray>& tree) {
        announcedUpload_.reset();
        answer(tree);
    });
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

// One job at a time runs: of two waiting checks one has yet to read, and sees what has come by now.
void LocalMaps::TakeUpload(std::function<void()> announce) {
    if (waitingUploadChecks_ == kMaxWaitingUploadChecks)
        return;
    ++waitingUploadChecks_;
    Work().Run([path = Folder().ReceivedTreePath()] { return ReadFile(path); },
               [=, this](const std::optional<QByteArray>& received) {
                   --waitingUploadChecks_;
                   if (!received || received == announcedUpload_)
                       return;
                   announcedUpload_ = received;
                   announce();
               });
}

void LocalMaps::Fetch(Done done) {
    Work().Run([folder = Folder()] { return folder.PromoteMapTreeBackup(); },
               [=, this](const Status& promoted) {
                   announcedUpload_.reset();
                   done(promoted);
               });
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
