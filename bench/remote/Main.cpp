#include <QApplication>

#include "bench/remote/ExportBench.h"
#include "bench/remote/PanesBench.h"

int main(int argc, char** argv) {
    kelvo::bench::MoveToVirtualScreen(argc, argv);
    const QApplication application(argc, argv);
    kelvo::bench::Report report("Remote client");
    kelvo::bench::MeasureRemotePanes(report);
    kelvo::bench::MeasureRemoteExport(report);
    return report.ExitCode();
}
