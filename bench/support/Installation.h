#pragma once

#include <sys/types.h>

#include <QProcess>

#include "core/storage/StorageTypes.h"
#include "tests/support/TempFolder.h"

namespace kelvo::bench {

inline constexpr char kAdminPassword[] = "benchmark";

// A recorder in folders of its own, which records its cameras around the clock. It dies with this
// process.
class Installation {
public:
    struct Options {
        QStringList cameras;         // one address for each channel from the first
        uint64_t folderLimit = 0;    // of the video folder, in bytes; 0: none
        uint16_t streamingPort = 0;  // 0: no streaming server
        QByteArray platform = "xcb";
    };

    explicit Installation(const Options& options);

    // These two take effect at the next start.
    void SetFolderLimit(uint64_t bytes);
    void SetKeepDays(int days);  // 0: keep every day

    void Start();
    pid_t Process() const { return pid_t(recorder_.processId()); }
    // Ends it with SIGTERM, and fails unless it stops cleanly.
    void Stop();
    // Like a crash: SIGKILL, and the store is left as it was.
    void Kill();

    // Copies the recorder's logs into `folder`, which outlives this installation.
    void KeepLogs(const QString& folder) const;

    bool HasVideo() const;
    // On a saturated machine the recorder shows less, and would be measured too cheap.
    int DisplayOverloads() const;
    std::vector<FolderInfo> Folders() const;
    QString VideoFolder() const { return video_.Path(); }

private:
    test::TempFolder home_;
    test::TempFolder video_;
    uint64_t folderLimit_;
    QProcess recorder_;
};

}  // namespace kelvo::bench
