#include "bench/support/Measure.h"

#include <sys/resource.h>

#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/platform/Files.h"

namespace kelvo::bench {

double WallSeconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ProcessorSeconds(pid_t process) {
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &time) != 0)
        qFatal("Process %d has no processor clock", process);
    return time.tv_sec + time.tv_nsec / 1e9;
}

double ChildProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

namespace {

double MemorySum(pid_t process, const QString& field) {
    const QString sums = ReadFile(QString("/proc/%1/smaps_rollup").arg(process)).value_or(QByteArray());
    return QRegularExpression(QString(R"(\n%1:\s+(\d+))").arg(field)).match(sums).captured(1).toDouble() /
           1024;
}

}  // namespace

double MemoryMiB(pid_t process) {
    return MemorySum(process, "Pss");
}

double AnonymousMiB(pid_t process) {
    return MemorySum(process, "Anonymous");
}

void MoveToVirtualScreen(int argc, char** argv) {
    if (argc > 1)
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", argv[0], "--this-screen", nullptr);
    qFatal("Cannot start xvfb-run");
}

Report::Report(const QString& title) {
    double load = 0;
    getloadavg(&load, 1);
    std::printf("%s (load average at the start: %.1f)\n", qPrintable(title), load);
}

void Report::Note(const QString& what, double value, const QString& unit) {
    std::printf("  %-60s %10.3f %s\n", qPrintable(what), value, qPrintable(unit));
    std::fflush(stdout);
}

void Report::Detail(const QString& line) {
    std::printf("    %s\n", qPrintable(line));
    std::fflush(stdout);
}

void Report::AtMost(const QString& what, double value, double bar) {
    Judge(what, value, "at most", bar, value <= bar);
}

void Report::AtLeast(const QString& what, double value, double bar) {
    Judge(what, value, "at least", bar, value >= bar);
}

void Report::Judge(const QString& what, double value, const char* relation, double bar, bool met) {
    Note(what, value, QString::asprintf("(%s %g) %s", relation, bar, met ? "met" : "MISSED"));
    missed_ = missed_ || !met;
}

}  // namespace kelvo::bench
