#include "core/foundation/LogFileManager.h"

#include "core/foundation/Texts.h"

namespace kelvo {

void CLogFileManager::AddLogFile(LogKind kind, const QString& folder, const QString& name, qint64 maxSize,
                                 bool enabled) {
    QStringList held;
    {
        const CPemoAutoLock guard(&lock_);
        if (logs_.contains(kind))
            return;
        logs_[kind] = {enabled, std::make_unique<CLogFile>(folder, name, maxSize, clock_)};
        held.swap(held_[kind]);
    }
    for (const QString& text : held)
        WriteLog(kind, text);
}

void CLogFileManager::RemoveLogFile(LogKind kind) {
    const CPemoAutoLock guard(&lock_);
    logs_.erase(kind);
}

void CLogFileManager::EnableLog(LogKind kind, bool enabled) {
    const CPemoAutoLock guard(&lock_);
    if (const auto log = logs_.find(kind); log != logs_.end())
        log->second.enabled = enabled;
}

void CLogFileManager::WriteLog(LogKind kind, const QString& text, const QString& user) {
    try {
        const CPemoAutoLock guard(&lock_);
        const auto log = logs_.find(kind);
        if (log != logs_.end() && log->second.enabled)
            log->second.file->WriteLog(kind == LogKind::User && !user.isEmpty() ? user + " : " + text : text);
    } catch (const std::exception& error) {
        emit WriteFailed("CLogFile::WriteLog() : " + UiText(Text::Exception) + " - " + error.what());
    }
}

void CLogFileManager::WriteLogWhenAdded(LogKind kind, const QString& text) {
    {
        const CPemoAutoLock guard(&lock_);
        if (!logs_.contains(kind)) {
            held_[kind] << text;
            return;
        }
    }
    WriteLog(kind, text);
}

}  // namespace kelvo
