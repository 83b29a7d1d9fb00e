#pragma once

#include <QFile>

#include "core/platform/Clock.h"

namespace kelvo {

// One log, kept twice: <name>.log and its twin <name>.bak. The first byte of each is '+' while an
// entry is being written and '-' otherwise, so opening can mend either from the other. A full log
// moves to <name>.old. Not thread-safe.
class CLogFile {
public:
    CLogFile(const QString& folder, const QString& name, qint64 maxSize, const Clock& clock);

    // Line ends in `text` become blanks. A file that cannot be written loses the entry silently.
    void WriteLog(const QString& text);

private:
    void Repair();
    void Restart(QFile& file);
    QByteArray Stamp() const;

    const qint64 maxSize_;
    const Clock& clock_;
    const QString oldPath_;
    QFile log_;
    QFile twin_;
};

}  // namespace kelvo
