#include "tests/e2e/support/DrivenProgram.h"

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <csignal>

#include "tests/support/Paths.h"

namespace kelvo::test {
namespace {

// Longer than the minute that the program waits for a widget.
constexpr auto kAnswerLimit = std::chrono::seconds(90);
constexpr int kStopLimitMs = 60'000;

}  // namespace

DrivenProgram::DrivenProgram(const QString& program, const QStringList& arguments,
                             QProcessEnvironment environment, const QString& errorFile) {
    environment.insert("KELVO_DRIVE", "1");
    process_.setProcessEnvironment(environment);
    process_.setStandardErrorFile(errorFile);
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(program.contains('/') ? program : ProgramPath(program), arguments);
    process_.waitForStarted();
}

DrivenProgram::~DrivenProgram() {
    if (process_.state() != QProcess::NotRunning && !Stop())
        process_.kill();
    process_.waitForFinished();
}

std::optional<QString> DrivenProgram::Ask(const QString& line) {
    if (process_.state() != QProcess::Running)
        return std::nullopt;
    process_.write((line + '\n').toUtf8());
    const QDeadlineTimer deadline(kAnswerLimit);
    QString answer;
    // Whatever else the program writes on standard output is passed over.
    while (!answer.startsWith("ok") && !answer.startsWith("error ")) {
        while (!process_.canReadLine()) {
            if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime())))
                return std::nullopt;
        }
        answer = QString::fromUtf8(process_.readLine()).trimmed();
    }
    if (answer != "ok" && !answer.startsWith("ok ")) {
        qWarning("%s: %s", qPrintable(line), qPrintable(answer));
        return std::nullopt;
    }
    return answer.mid(3);
}

std::optional<QRect> DrivenProgram::Place(const QString& name) {
    const std::optional<QString> answer = Ask("rect " + name);
    if (!answer)
        return std::nullopt;
    const QStringList numbers = answer->split(' ');
    if (numbers.size() != 4)
        return std::nullopt;
    return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
}

std::optional<int> DrivenProgram::Stop() {
    process_.terminate();
    const bool ended =
        process_.waitForFinished(kStopLimitMs) && process_.exitStatus() == QProcess::NormalExit;
    return ended ? std::optional(process_.exitCode()) : std::nullopt;
}

}  // namespace kelvo::test
