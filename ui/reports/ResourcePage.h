#pragma once

#include <QChartView>
#include <QLineEdit>
#include <QTimer>

#include "core/platform/MachineUse.h"
#include "core/platform/ProcessorLoad.h"
#include "core/reports/ReportSource.h"
#include "core/site/Site.h"

class QBarCategoryAxis;
class QBarSet;
class QBarSeries;
class QButtonGroup;
class QLineSeries;
class QValueAxis;

namespace kelvo {

// This computer's load, or the recorder's, and the bit rate that each channel brings in to this one.
// It measures while it is shown.
class ResourcePage : public QWidget {
    Q_OBJECT

public:
    static constexpr auto kInterval = 1s;
    static constexpr int kShownPositions = 100;

    // With a `server`, the processor and memory figures are the recorder's: they are asked for at
    // every second tick and shown at the next tick after they arrived.
    explicit ResourcePage(Site& site, ReportSource* server = nullptr, QWidget* parent = nullptr);

    // Measures once, as a tick of the timer does.
    void Measure();

protected:
    void showEvent(QShowEvent*) override {
        Measure();
        timer_.start(kInterval);
    }
    void hideEvent(QHideEvent*) override { timer_.stop(); }

private:
    QLayout* BuildFigures();
    QLayout* BuildChoices();
    void BuildLoadChart();
    void BuildRateChart();
    void ChooseSeries();
    void AddPoint(QLineSeries& series, double value);
    void ShowRates();
    void MeasureHere();
    void ShowServerLoad();

    Site& site_;
    ReportSource* const server_;
    std::optional<ServerLoad> serverLoad_;  // arrived since the last tick
    int tick_ = 0;
    ProcessorLoad processor_;
    NetworkLoad network_;
    QTimer timer_;
    int position_ = 0;
    bool showsSecondHalf_ = false;

    QLineEdit* const memoryTotal_;
    QLineEdit* const memoryAvailable_;
    QLineEdit* const memoryLoad_;
    QLineEdit* const processorUse_;
    QButtonGroup* const choices_;
    QChartView* const loadChart_;
    QChartView* const rateChart_;
    QLineSeries* const processorSeries_;
    QLineSeries* const memorySeries_;
    QLineSeries* const networkSeries_;
    QValueAxis* const positionAxis_;
    QBarSeries* const rateBars_;
    QBarSet* const rates_;
    QBarCategoryAxis* const channelAxis_;
    QValueAxis* const rateAxis_;
};

}  // namespace kelvo
