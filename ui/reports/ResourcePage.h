#pragma once

#include <QChartView>
#include <QLineEdit>
#include <QTimer>

#include "core/platform/MachineUse.h"
#include "core/platform/ProcessorLoad.h"
#include "core/site/Site.h"

class QBarCategoryAxis;
class QBarSet;
class QBarSeries;
class QButtonGroup;
class QLineSeries;
class QValueAxis;

namespace kelvo {

// This computer's load, and the bit rate that each channel brings in. It measures while it is shown.
class ResourcePage : public QWidget {
    Q_OBJECT

public:
    static constexpr auto kInterval = 1s;
    static constexpr int kShownPositions = 100;

    explicit ResourcePage(Site& site, QWidget* parent = nullptr);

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

    Site& site_;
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
