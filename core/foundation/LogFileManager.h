#pragma once

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>

#include "core/foundation/Locks.h"
#include "core/foundation/LogFile.h"

namespace kelvo {

enum class LogKind { System = 1, Sensor = 2, Motion = 3, User = 4, Server = 6, PeopleCounting = 7 };

constexpr qint64 kLogSizeLimit = 512 * 1024;

// A program's logs. Any thread may write.
class CLogFileManager : public QObject {
    Q_OBJECT

public:
    explicit CLogFileManager(const Clock& clock = SystemClock()) : clock_(clock) {}

    // A kind that is already there keeps its file.
    void AddLogFile(LogKind kind, const QString& folder, const QString& name, qint64 maxSize = kLogSizeLimit,
                    bool enabled = true);
    void RemoveLogFile(LogKind kind);
    void EnableLog(LogKind kind, bool enabled);

    // Writes nothing when the kind is absent or disabled. Only the user log names `user`.
    void WriteLog(LogKind kind, const QString& text, const QString& user = {});
    // For the start of a program: keeps the entry until its log is added.
    void WriteLogWhenAdded(LogKind kind, const QString& text);

signals:
    // Emitted on the writer's thread with no lock held; the message is for a box.
    void WriteFailed(const QString& message);

private:
    struct LogFileInfo {
        bool enabled;
        std::unique_ptr<CLogFile> file;
    };

    const Clock& clock_;
    CPemoCriticalSection lock_;
    std::map<LogKind, LogFileInfo> logs_;
    std::map<LogKind, QStringList> held_;
};

}  // namespace kelvo
