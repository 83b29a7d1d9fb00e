#pragma once

#include <QListWidget>

#include "core/reports/CountingExport.h"
#include "ui/reports/CountingChart.h"
#include "ui/reports/ReportDesk.h"
#include "ui/widgets/TDoing.h"

class QBoxLayout;

namespace kelvo {

// The counting history: the days, a chart of one day and channel, and the exports.
class CountingPage : public QWidget {
    Q_OBJECT

public:
    explicit CountingPage(ReportDesk& desk, QWidget* parent = nullptr);

    // Forgets the days, and asks for them again as soon as the page shows.
    void Reload();

    // What the two Export buttons do once a folder is picked. A box tells the outcome.
    void ExportChart(const QString& folder);
    void ExportTable(const QString& folder);

protected:
    void showEvent(QShowEvent*) override { RequestIfDue(); }

private:
    QBoxLayout* BuildChoices();
    QBoxLayout* BuildExports();
    QWidget* ExportButton(const char* name, const QString& icon, const QString& hint,
                          void (CountingPage::*action)(const QString&));

    void RequestIfDue();
    void ShowDays(const ReportList& days);
    void ShowCountingChart();
    void ReportExport(const Status& exported);

    ReportDesk& desk_;
    QListWidget* const dayList_;
    CountingChart* const chart_;
    TDoing* const busy_;
    ReportList days_;
    TableFormat format_ = TableFormat::Workbook;
    bool isRequestDue_ = false;
    BackgroundWork exports_;
};

}  // namespace kelvo
