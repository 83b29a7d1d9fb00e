#pragma once

#include "core/foundation/BackgroundWork.h"
#include "core/playback/export/SpanExport.h"
#include "core/site/SettingsService.h"

namespace kelvo {

// An order to export `span` with the channel's privacy masks.
ExportOrder MaskedExportOrder(const SettingsService& settings, const RecordSpan& span, const QString& folder);

// Exports spans one after the other in the background. Use it on the GUI thread, where its signals arrive.
class SaveHandleThread : public QObject {
    Q_OBJECT

public:
    explicit SaveHandleThread(RecordingSource& source) : source_(source) {}

    // Only while idle. An order that fails does not keep the others from being carried out.
    void Begin(std::vector<ExportOrder> orders);
    // Completes the current file and begins no other.
    void Halt() { work_.RequestStop(); }
    bool IsIdle() const { return idle_; }
    // Also applies to an export under way.
    void SetSound(bool on) { withSound_ = on; }

signals:
    void OrderBegun(const kelvo::ExportOrder& order);
    // Counts the files of all orders so far.
    void Progressed(const kelvo::ExportProgress& progress);
    // With the reasons why orders failed, each once.
    void Finished(const QStringList& failures);

private:
    Status ExportSpan(const ExportOrder& order, const BackgroundWork::Task& task, int& files);

    RecordingSource& source_;
    std::atomic<bool> withSound_ = true;
    bool idle_ = true;
    BackgroundWork work_;
};

}  // namespace kelvo
