#pragma once

#include <QChartView>

#include "core/reports/CountingHistory.h"

class QBarSeries;
class QValueAxis;

namespace kelvo {

// A day's counts as bars, hour by hour.
class CountingChart : public QChartView {
    Q_OBJECT

public:
    enum class Directions { In, Out, Both };

    static constexpr QColor kInColour{0x2E, 0xA0, 0x5B};
    static constexpr QColor kOutColour{0x2F, 0x7D, 0xF6};

    explicit CountingChart(QWidget* parent = nullptr);

    void ShowCounts(const logvalue& hours);
    void ShowDirections(Directions directions, const QString& title);

private:
    void AddAxis(QAbstractAxis* axis, const QString& title, Qt::Alignment side);
    void DrawBars();
    void AddBars(const QString& name, QColor colour, int64_t PeopleCounts::*count);
    void FitToPeak();

    QBarSeries* const bars_;
    QValueAxis* const countAxis_;
    logvalue hours_;
    Directions directions_ = Directions::Both;
};

}  // namespace kelvo
