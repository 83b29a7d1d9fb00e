#include "ui/reports/CountingChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>

#include "ui/reports/DayCharts.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int64_t kCountStep = 100;  // the axis ends at the next multiple above the peak
constexpr int64_t kMaxGridLines = 15;
constexpr int64_t kWidestLevelLabel = 99;  // a longer one would run into the next bar

// The first of 1, 2, 5, 10, 20, ... times `least` that leaves room for the labels.
int64_t GridInterval(int64_t top, int64_t least) {
    for (int64_t decade = least;; decade *= 10) {
        for (const int64_t interval : {decade, 2 * decade, 5 * decade}) {
            if (top / interval <= kMaxGridLines)
                return interval;
        }
    }
}

}  // namespace

CountingChart::CountingChart(QWidget* parent)
    : QChartView(parent), bars_(new QBarSeries), countAxis_(new QValueAxis) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    QFont heading = font();
    heading.setBold(true);
    chart()->setTitleFont(heading);
    chart()->setTitleBrush(colours::kLightText);
    chart()->legend()->hide();
    chart()->layout()->setContentsMargins(0, 0, 0, 0);

    bars_->setBarWidth(0.8);
    bars_->setLabelsVisible(true);
    bars_->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart()->addSeries(bars_);
    countAxis_->setTickType(QValueAxis::TicksDynamic);
    countAxis_->setLabelFormat("%.0f");
    AddAxis(MakeHourAxis(), "Hour", Qt::AlignBottom);
    AddAxis(countAxis_, "Times", Qt::AlignLeft);
    DrawBars();
}

void CountingChart::AddAxis(QAbstractAxis* axis, const QString& title, Qt::Alignment side) {
    axis->setTitleText(Translate(title));
    axis->setTitleFont(font());
    axis->setLabelsFont(font());
    axis->setLinePenColor(colours::kLightLine);
    axis->setGridLineColor(colours::kLightWindow);
    chart()->addAxis(axis, side);
    bars_->attachAxis(axis);
}

void CountingChart::ShowCounts(const logvalue& hours) {
    hours_ = hours;
    DrawBars();
}

void CountingChart::ShowDirections(Directions directions, const QString& title) {
    directions_ = directions;
    chart()->setTitle(title);
    DrawBars();
}

void CountingChart::DrawBars() {
    bars_->clear();
    if (directions_ != Directions::Out)
        AddBars("In", kInColour, &PeopleCounts::in);
    if (directions_ != Directions::In)
        AddBars("Out", kOutColour, &PeopleCounts::out);
    FitToPeak();
}

void CountingChart::AddBars(const QString& name, QColor colour, int64_t PeopleCounts::*count) {
    QFont small = font();
    small.setPixelSize(9);
    auto* set = new QBarSet(name);
    set->setColor(colour);
    set->setLabelColor(colour.darker(300));  // the tallest bars hold their labels inside
    set->setLabelFont(small);
    for (const PeopleCounts& hour : hours_)
        set->append(hour.*count);
    bars_->append(set);
}

void CountingChart::FitToPeak() {
    int64_t peak = 0;
    for (const PeopleCounts& hour : hours_)
        peak = std::max({peak, hour.in, hour.out});
    bars_->setLabelsAngle(peak > kWidestLevelLabel ? -90 : 0);
    const int64_t top = (peak / kCountStep + 1) * kCountStep;
    // Emptied first: the old range at the new interval could be millions of lines.
    countAxis_->setRange(0, 1);
    countAxis_->setTickInterval(GridInterval(top, (peak / kCountStep + kCountStep) / 10));
    countAxis_->setRange(0, top);
}

}  // namespace kelvo
