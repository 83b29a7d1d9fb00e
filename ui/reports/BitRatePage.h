#pragma once

#include <QChartView>
#include <QComboBox>
#include <QListWidget>

#include "ui/reports/ReportDesk.h"

class QBarSet;
class QValueAxis;

namespace kelvo {

// The recorder's bit-rate history: its days, and a chart of one day in KB/s, hour by hour, for one
// channel or for all together.
class BitRatePage : public QWidget {
    Q_OBJECT

public:
    explicit BitRatePage(ReportDesk& desk, QWidget* parent = nullptr);

    // Forgets the days, and asks for them again as soon as the page shows.
    void Reload();

protected:
    void showEvent(QShowEvent*) override { RequestIfDue(); }

private:
    void BuildChart();
    void RequestIfDue();
    void ShowDays(const ReportList& days);
    void ShowBitRateChart();

    ReportDesk& desk_;
    QListWidget* const dayList_;
    QComboBox* const channels_;  // "All", then the channel numbers
    QChartView* const chart_;
    QBarSet* const rates_;
    QValueAxis* const rateAxis_;
    ReportList days_;
    bool isRequestDue_ = false;
};

}  // namespace kelvo
