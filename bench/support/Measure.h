#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QString>
#include <functional>

namespace kelvo::bench {

double WallSeconds(const std::function<void()>& work);
// User and system time of a process so far.
double ProcessorSeconds(pid_t process = getpid());
// User and system time of the children that have been waited for.
double ChildProcessorSeconds();
// Proportional set size: shared pages count by their share, so the figure falls as other processes map
// the same libraries and rises as they end.
double MemoryMiB(pid_t process = getpid());
// The anonymous pages alone: the process's own memory, whatever else runs.
double AnonymousMiB(pid_t process = getpid());

// Starts the program again on a virtual full-HD screen, unless it was given --this-screen.
void MoveToVirtualScreen(int argc, char** argv);

// Prints each figure beside its bar.
class Report {
public:
    explicit Report(const QString& title);

    void Note(const QString& what, double value, const QString& unit);
    // A line that explains the figure above it.
    void Detail(const QString& line);
    void AtMost(const QString& what, double value, double bar);
    void AtLeast(const QString& what, double value, double bar);

    // 1 when a bar was missed.
    int ExitCode() const { return missed_; }

private:
    void Judge(const QString& what, double value, const char* relation, double bar, bool met);

    bool missed_ = false;
};

}  // namespace kelvo::bench
