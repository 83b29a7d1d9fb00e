#pragma once

#include "core/playback/export/SaveHandleThread.h"
#include "core/site/Site.h"
#include "ui/widgets/AutoLogoutHold.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {

// Asks whether and where to save, and exports behind a busy box. Closing the box stops the export.
class SearchResultSaver : public QObject {
    Q_OBJECT

public:
    SearchResultSaver(Site& site, const QString& programFolder, QWidget* window);

    // `beforeExport` runs when the user has agreed.
    void Save(const std::vector<RecordSpan>& spans, const std::function<void()>& beforeExport);
    void Stop() { worker_.Halt(); }
    bool IsBusy() const { return !worker_.IsIdle(); }

signals:
    void BusyChanged();

private:
    void Finish(const QStringList& failures);

    const SettingsService& settings_;
    const QString programFolder_;
    QString folder_;
    QWidget* const window_;
    TDoing* const busyBox_;
    SaveHandleThread worker_;
    std::optional<AutoLogoutHold> logoutHold_;
};

}  // namespace kelvo
