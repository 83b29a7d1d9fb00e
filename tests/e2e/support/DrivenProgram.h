#pragma once

#include <QProcess>
#include <optional>

namespace kelvo::test {

// A program of the suite, started as a process whose windows take their input from the test, one line at
// a time: "click NAME", "type NAME TEXT", "text NAME", ... as ui/widgets/CommandInput.h lists them.
class DrivenProgram {
public:
    // `program` is a path, or the name of a program of the suite. Standard error goes to `errorFile`.
    DrivenProgram(const QString& program, const QStringList& arguments, QProcessEnvironment environment,
                  const QString& errorFile);
    ~DrivenProgram();

    // The answer to one line, without its "ok"; nothing on an error, an end or a long silence.
    std::optional<QString> Ask(const QString& line);
    bool Do(const QString& line) { return Ask(line).has_value(); }
    // The screen rectangle of a widget.
    std::optional<QRect> Place(const QString& name);

    // Ends it as SIGTERM does. Nothing when it crashes or hangs.
    std::optional<int> Stop();
    QProcess& Process() { return process_; }

private:
    QProcess process_;
};

}  // namespace kelvo::test
