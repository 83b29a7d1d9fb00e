#include <QCoreApplication>

#include "bench/playback/ExportAndSearch.h"
#include "bench/playback/SeekAndSync.h"

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    kelvo::bench::Report report("Playback, export and search");
    kelvo::bench::MeasureSeekAndSync(report);
    kelvo::bench::MeasureExportAndSearch(report);
    return report.ExitCode();
}
