#include "core/playback/export/SaveHandleThread.h"

#include <QDeadlineTimer>

namespace kelvo {
namespace {

constexpr auto kReportInterval = 100ms;

}  // namespace

ExportOrder MaskedExportOrder(const SettingsService& settings, const RecordSpan& span,
                              const QString& folder) {
    return {span,
            folder,
            {.masks = settings.Camera(span.channel)->MaskRect, .dateFormat = settings.System()->DateFormat}};
}

void SaveHandleThread::Begin(std::vector<ExportOrder> orders) {
    idle_ = false;
    work_.Supersede([this, orders = std::move(orders)](const BackgroundWork::Task& task) {
        QStringList failures;
        int files = 0;
        for (const ExportOrder& order : orders) {
            if (task.stop.stop_requested())
                break;
            task.post([this, order] { emit OrderBegun(order); });
            if (const Status status = ExportSpan(order, task, files); !status)
                failures << status.Message();
        }
        failures.removeDuplicates();
        task.post([this, failures] {
            idle_ = true;
            emit Finished(failures);
        });
    });
}

Status SaveHandleThread::ExportSpan(const ExportOrder& order, const BackgroundWork::Task& task, int& files) {
    std::optional<ExportProgress> latest;
    QDeadlineTimer nextReport;
    const auto report = [&] {
        task.post([this, progress = *latest] { emit Progressed(progress); });
        nextReport.setRemainingTime(kReportInterval);
    };
    const Status status = SpanExport(order, withSound_, [&](const ExportProgress& progress) {
                              latest = progress;
                              latest->files += files;
                              if (nextReport.hasExpired())
                                  report();
                          }).Run(source_, task.stop);
    if (latest) {
        files = latest->files;
        report();
    }
    return status;
}

}  // namespace kelvo
