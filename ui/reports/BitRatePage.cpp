#include "ui/reports/BitRatePage.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QValueAxis>

#include "ui/reports/DayCharts.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kAllChannels = 0;      // the first entry of the channel list
constexpr int64_t kRateStep = 1024;  // KB/s
constexpr int64_t kHighestRate = 4 * kRateStep;
constexpr int kRateGridInterval = 512;

}  // namespace

BitRatePage::BitRatePage(ReportDesk& desk, QWidget* parent)
    : QWidget(parent),
      desk_(desk),
      dayList_(Named<QListWidget>("BitRateListBox")),
      channels_(Named<QComboBox>("BitRateChannel")),
      chart_(Named<QChartView>("HistoryBitRateChart")),
      rates_(new QBarSet(Translate("Bit Rate"))),
      rateAxis_(new QValueAxis) {
    channels_->addItem(Translate("All"));
    for (int channel = 1; channel <= desk.site.ChannelCount(); ++channel)
        channels_->addItem(QString::number(channel));
    channels_->setAccessibleName(Translate("CH"));
    BuildChart();

    auto* choice = new QHBoxLayout;
    choice->addWidget(new TLabel("CH"));
    choice->addWidget(channels_);
    choice->addStretch();
    auto* report = new QVBoxLayout;
    report->addLayout(choice);
    report->addWidget(chart_, 1);
    auto* row = new QHBoxLayout(this);
    row->addWidget(MakeDayPanel("Panel1", dayList_));
    row->addLayout(report, 1);

    connect(dayList_, &QListWidget::currentRowChanged, this, &BitRatePage::ShowBitRateChart);
    connect(channels_, &QComboBox::currentIndexChanged, this, &BitRatePage::ShowBitRateChart);
    connect(&desk.source, &ReportSource::BitRateListArrived, this, &BitRatePage::ShowDays);
}

void BitRatePage::BuildChart() {
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setFrameShape(QFrame::NoFrame);
    QChart& chart = *chart_->chart();
    chart.legend()->hide();
    chart.layout()->setContentsMargins(0, 0, 0, 0);
    auto* bars = new QBarSeries;
    rates_->setColor(colours::kAccent);
    rates_->setLabelColor(colours::kAccent.darker(300));  // the tallest bars hold their labels inside
    QFont small = font();
    small.setPixelSize(9);
    rates_->setLabelFont(small);
    bars->append(rates_);
    bars->setBarWidth(0.8);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsAngle(-90);  // rates have up to four digits
    chart.addSeries(bars);
    const std::pair<QAbstractAxis*, Qt::Alignment> axes[] = {{MakeHourAxis(), Qt::AlignBottom},
                                                             {rateAxis_, Qt::AlignLeft}};
    for (const auto& [axis, side] : axes) {
        axis->setLinePenColor(colours::kLightLine);
        axis->setGridLineColor(colours::kLightWindow);
        chart.addAxis(axis, side);
        bars->attachAxis(axis);
    }
    axes[0].first->setTitleText(Translate("Hour"));
    rateAxis_->setTitleText(Translate("KBytes / Sec"));
    rateAxis_->setLabelFormat("%.0f");
    rateAxis_->setTickType(QValueAxis::TicksDynamic);
    rateAxis_->setTickInterval(kRateGridInterval);
    ShowBitRateChart();
}

void BitRatePage::Reload() {
    ShowDays({});
    isRequestDue_ = true;
    RequestIfDue();
}

void BitRatePage::RequestIfDue() {
    if (isVisible() && std::exchange(isRequestDue_, false))
        desk_.source.RequestBitRateList();
}

void BitRatePage::ShowDays(const ReportList& days) {
    days_ = days;
    const QSignalBlocker quiet(dayList_);
    dayList_->clear();
    for (const ReportListItem& day : days)
        dayList_->addItem(day.name);
    dayList_->setCurrentRow(0);
    ShowBitRateChart();
}

// With "All", the channels' rates of an hour add up.
void BitRatePage::ShowBitRateChart() {
    HourlyRates hours{};
    if (const int row = dayList_->currentRow(); row >= 0 && row < std::ssize(days_)) {
        const std::vector<HourlyRates> channels = TallyBitRates(days_[row], desk_.site.ChannelCount());
        const int chosen = channels_->currentIndex();
        for (int channel = 0; channel < std::ssize(channels); ++channel) {
            if (chosen != kAllChannels && channel != chosen - 1)
                continue;
            for (int hour = 0; hour < kHoursPerDay; ++hour)
                hours[hour] += channels[channel][hour];
        }
    }
    rates_->remove(0, rates_->count());
    for (const int64_t rate : hours)
        rates_->append(qreal(rate));
    const int64_t peak = std::ranges::max(hours);
    const int64_t top = std::clamp((peak + kRateStep - 1) / kRateStep * kRateStep, kRateStep, kHighestRate);
    rateAxis_->setRange(-1, qreal(top));
}

}  // namespace kelvo
