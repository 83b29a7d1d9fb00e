#include "core/foundation/LogFile.h"

#include <QDir>
#include <QRegularExpression>

#include "core/platform/Files.h"

namespace kelvo {
namespace {

constexpr char kComplete = '-';
constexpr char kWriting = '+';

// From worst to best.
enum class Condition { Unusable, CutShort, Complete };

Condition ReadStateMark(const QString& path) {
    QFile file(path);
    char mark = 0;
    if (file.open(QIODevice::ReadOnly))
        file.getChar(&mark);
    return mark == kComplete  ? Condition::Complete
           : mark == kWriting ? Condition::CutShort
                              : Condition::Unusable;
}

void WriteStateMark(QFile& file, char mark) {
    file.seek(0);
    file.putChar(mark);
}

void Append(QFile& file, const QByteArray& line) {
    if (!file.isOpen())
        return;
    WriteStateMark(file, kWriting);
    const qint64 end = file.size();
    file.seek(end);
    if (file.write(line) != line.size())  // on a full disk, half an entry would swallow the next
        file.resize(end);
    WriteStateMark(file, kComplete);
}

// By way of UTF-8, since a pattern matches nothing in a text that was cut inside a character.
QByteArray OneLine(const QString& text) {
    static const QRegularExpression lineEnd(R"(\R)");
    return QString::fromUtf8(text.toUtf8()).replace(lineEnd, " ").toUtf8();
}

}  // namespace

CLogFile::CLogFile(const QString& folder, const QString& name, qint64 maxSize, const Clock& clock)
    : maxSize_(maxSize),
      clock_(clock),
      oldPath_(folder + '/' + name + ".old"),
      log_(folder + '/' + name + ".log"),
      twin_(folder + '/' + name + ".bak") {
    QDir().mkpath(folder);
    Repair();
    for (QFile* file : {&log_, &twin_}) {
        const bool isUnusable = ReadStateMark(file->fileName()) == Condition::Unusable;
        if (file->open(QIODevice::ReadWrite | QIODevice::Unbuffered) && isUnusable)
            Restart(*file);
    }
}

// The better file replaces the worse. The log is written first, so it wins when both were cut short.
void CLogFile::Repair() {
    const Condition log = ReadStateMark(log_.fileName());
    const Condition twin = ReadStateMark(twin_.fileName());
    if (twin > log)
        std::ignore = CopyFileAtomically(twin_.fileName(), log_.fileName());
    else if (twin != Condition::Complete)
        std::ignore = CopyFileAtomically(log_.fileName(), twin_.fileName());
}

void CLogFile::WriteLog(const QString& text) {
    const QByteArray entry = OneLine(text);

    // Without a safe copy the log grows past its limit, rather than lose its entries.
    if (log_.size() + entry.size() >= maxSize_ && CopyFileAtomically(log_.fileName(), oldPath_)) {
        Restart(log_);
        Restart(twin_);
    }
    const QByteArray line = Stamp() + " \t- " + entry + "\r\n";
    Append(log_, line);
    Append(twin_, line);
}

void CLogFile::Restart(QFile& file) {
    if (file.isOpen() && file.resize(0) && file.seek(0))
        file.write("- " + Stamp() + "\r\n");
}

QByteArray CLogFile::Stamp() const {
    return clock_.Now().ToDateTime().toString("MM/dd/yy HH:mm:ss").toLatin1();
}

}  // namespace kelvo
