#pragma once

#include "core/foundation/LogFileManager.h"
#include "core/site/MapStore.h"
#include "core/streamhub/StreamHub.h"

namespace kelvo {

// The recorder's own maps, and what its clients need of them.
class LocalMaps : public MapStore {
public:
    // Nothing when there is no such file, or too many reads are waiting.
    using FileAnswer = std::function<void(const std::optional<QByteArray>&)>;

    LocalMaps(const QString& programFolder, CLogFileManager& logs) : MapStore(programFolder), logs_(logs) {}

    // An uploaded tree is adopted first.
    void ReadTreeFile(FileAnswer answer);
    // A client tells of its upload both before and after the file: `announce` runs when a tree has come
    // that has not been announced yet.
    void TakeUpload(std::function<void()> announce);
    void ReadPictureFile(const QString& name, FileAnswer answer);

    // False while anybody holds the lock, this connection too.
    bool LockFor(const VORN_NET::ConnectionId& client);
    // Does nothing unless it is the holder.
    void UnlockFor(const VORN_NET::ConnectionId& client);

private:
    void Fetch(Done done) override;
    void Publish(Done done) override { done(Status::Ok()); }
    void TakeLock(std::function<void(bool)> done) override { done(!remoteHolder_); }
    void ReturnLock() override {}

    void Read(std::function<std::optional<QByteArray>()> read, FileAnswer answer);

    CLogFileManager& logs_;
    std::optional<VORN_NET::ConnectionId> remoteHolder_;
    int waitingReads_ = 0;
    int waitingUploadChecks_ = 0;
    std::optional<QByteArray> announcedUpload_;  // until it is adopted
};

}  // namespace kelvo
