#include <QCoreApplication>

#include "bench/playback/ExportAndSearch.h"

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    kelvo::bench::Report report("Playback, export and search");
    kelvo::bench::MeasureExportAndSearch(report);
    return report.ExitCode();
}
