#include <QCoreApplication>

#include "bench/remote/ExportBench.h"

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    kelvo::bench::Report report("Remote client");
    kelvo::bench::MeasureRemoteExport(report);
    return report.ExitCode();
}
