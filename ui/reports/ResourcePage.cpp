#include "ui/reports/ResourcePage.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFormLayout>
#include <QLineSeries>
#include <QRadioButton>
#include <QValueAxis>

#include "ui/reports/CountingChart.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kLastPosition = 65535;  // then the positions start again at 0
constexpr int kChannelsAtOnce = 36;
constexpr int kRateStep = 1024;  // KB/s
constexpr int kHighestRate = 4 * kRateStep;
constexpr int kRateGridInterval = 512;

enum Series { kProcessor = 1, kMemory = 2, kNetwork = 4 };

constexpr struct SeriesChoice {
    const char* objectName;
    const char* caption;
    const char* title;
    int series;
} kChoices[] = {
    {"CPU_RadioButton", "CPU Usage", "CPU Performance", kProcessor},
    {"MEM_RadioButton", "MEM Usage", "MEM Useage", kMemory},
    {"NIC_RadioButton", "Network Usage", "Network Useage", kNetwork},
    {"All_RadioButton", "All Usage", "All Useage", kProcessor | kMemory | kNetwork},
};

QLineEdit* Figure(const char* objectName) {
    auto* edit = Named<QLineEdit>(objectName);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QChartView* MakeChart(const char* objectName, const QString& title) {
    auto* view = Named<QChartView>(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    QFont heading = view->font();
    heading.setBold(true);
    view->chart()->setTitleFont(heading);
    view->chart()->setTitleBrush(colours::kLightText);
    view->chart()->setTitle(Translate(title));
    view->chart()->legend()->hide();
    view->chart()->layout()->setContentsMargins(0, 0, 0, 0);
    return view;
}

QValueAxis* AddAxis(QChart& chart, const QString& title, Qt::Alignment side) {
    auto* axis = new QValueAxis;
    axis->setTitleText(Translate(title));
    axis->setLabelFormat("%.0f");
    chart.addAxis(axis, side);
    return axis;
}

}  // namespace

ResourcePage::ResourcePage(Site& site, QWidget* parent)
    : QWidget(parent),
      site_(site),
      memoryTotal_(Figure("Edit1")),
      memoryAvailable_(Figure("Edit2")),
      memoryLoad_(Figure("Edit3")),
      processorUse_(Figure("Edit4")),
      choices_(new QButtonGroup(this)),
      loadChart_(MakeChart("Chart1", "CPU Performance")),
      rateChart_(MakeChart("Chart2", "Bit Rate")),
      processorSeries_(new QLineSeries),
      memorySeries_(new QLineSeries),
      networkSeries_(new QLineSeries),
      positionAxis_(new QValueAxis),
      rateBars_(new QBarSeries),
      rates_(new QBarSet(Translate("Bit Rate"))),
      channelAxis_(new QBarCategoryAxis),
      rateAxis_(new QValueAxis) {
    BuildLoadChart();
    BuildRateChart();
    auto* side = new QVBoxLayout;
    side->addLayout(BuildFigures());
    side->addLayout(BuildChoices());
    side->addStretch();
    auto* charts = new QVBoxLayout;
    charts->addWidget(loadChart_, 1);
    charts->addWidget(rateChart_, 1);
    auto* row = new QHBoxLayout(this);
    row->addLayout(side);
    row->addLayout(charts, 1);
    connect(&timer_, &QTimer::timeout, this, &ResourcePage::Measure);
}

QLayout* ResourcePage::BuildFigures() {
    auto* form = new QFormLayout;
    form->addRow(Named<TLabel>("Label1", "Memory Total (KB)"), memoryTotal_);
    form->addRow(Named<TLabel>("Label2", "Memory Available (KB)"), memoryAvailable_);
    form->addRow(Named<TLabel>("Label3", "Memory Load (%)"), memoryLoad_);
    form->addRow(Named<TLabel>("Label7", "CPU Usage (%)"), processorUse_);
    return form;
}

QLayout* ResourcePage::BuildChoices() {
    auto* column = new QVBoxLayout;
    for (const SeriesChoice& choice : kChoices) {
        auto* button = Named<QRadioButton>(choice.objectName, choice.caption);
        choices_->addButton(button);
        column->addWidget(button);
    }
    choices_->buttons().first()->setChecked(true);
    ChooseSeries();
    connect(choices_, &QButtonGroup::buttonToggled, this, &ResourcePage::ChooseSeries);
    return column;
}

void ResourcePage::BuildLoadChart() {
    QChart& chart = *loadChart_->chart();
    chart.addAxis(positionAxis_, Qt::AlignBottom);
    positionAxis_->setLabelsVisible(false);
    positionAxis_->setRange(0, kShownPositions);
    QValueAxis* percent = AddAxis(chart, "%", Qt::AlignLeft);
    percent->setRange(0, 100);
    const std::pair<QLineSeries*, QColor> series[] = {
        {processorSeries_, colours::kRecording},
        {memorySeries_, colours::kAccent},
        {networkSeries_, CountingChart::kInColour},
    };
    for (const auto& [line, colour] : series) {
        line->setColor(colour);
        chart.addSeries(line);
        line->attachAxis(positionAxis_);
        line->attachAxis(percent);
    }
}

void ResourcePage::BuildRateChart() {
    QChart& chart = *rateChart_->chart();
    rates_->setColor(colours::kAccent);
    rateBars_->append(rates_);
    rateBars_->setBarWidth(0.8);
    chart.addSeries(rateBars_);
    channelAxis_->setTitleText(Translate("CH"));
    chart.addAxis(channelAxis_, Qt::AlignBottom);
    rateBars_->attachAxis(channelAxis_);
    rateAxis_->setTitleText(Translate("KBytes / Sec"));
    rateAxis_->setLabelFormat("%.0f");
    rateAxis_->setTickType(QValueAxis::TicksDynamic);
    rateAxis_->setTickInterval(kRateGridInterval);
    chart.addAxis(rateAxis_, Qt::AlignLeft);
    rateBars_->attachAxis(rateAxis_);
    ShowRates();
}

void ResourcePage::ChooseSeries() {
    const int index = int(choices_->buttons().indexOf(choices_->checkedButton()));
    const SeriesChoice* choice = index < 0 ? nullptr : &kChoices[index];
    const int shown = choice ? choice->series : 0;
    processorSeries_->setVisible(shown & kProcessor);
    memorySeries_->setVisible(shown & kMemory);
    networkSeries_->setVisible(shown & kNetwork);
    loadChart_->chart()->setTitle(choice ? Translate(choice->title) : QString());
}

void ResourcePage::Measure() {
    if (position_ == kLastPosition) {
        position_ = 0;
        for (QLineSeries* series : {processorSeries_, memorySeries_, networkSeries_})
            series->clear();
    }
    const float processor = processor_.GetCpuUsage();
    processorUse_->setText(processor < 0 ? QString() : QString::number(int(processor)));
    AddPoint(*processorSeries_, std::max(processor, 0.f));
    const std::optional<MemoryUse> memory = ReadMemoryUse();
    memoryTotal_->setText(memory ? QString::number(memory->total) : QString());
    memoryAvailable_->setText(memory ? QString::number(memory->available) : QString());
    memoryLoad_->setText(memory ? QString::number(memory->LoadPercent()) : QString());
    AddPoint(*memorySeries_, memory ? memory->LoadPercent() : 0);
    AddPoint(*networkSeries_, network_.GetUsage());
    positionAxis_->setRange(std::max(position_ - kShownPositions, 0), std::max(position_, kShownPositions));
    ++position_;
    ShowRates();
}

void ResourcePage::AddPoint(QLineSeries& series, double value) {
    series.append(position_, value);
    if (series.count() > kShownPositions + 1)
        series.remove(0);
}

// With more channels than fit, the ticks take turns between the first and the second half.
void ResourcePage::ShowRates() {
    const int count = site_.ChannelCount();
    const bool halves = count > kChannelsAtOnce;
    const int first = halves && std::exchange(showsSecondHalf_, !showsSecondHalf_) ? kChannelsAtOnce : 0;
    const int last = halves ? std::min(first + kChannelsAtOnce, count) : count;
    QList<qreal> values;
    QStringList numbers;
    int highest = 0;
    for (int channel = first; channel < last; ++channel) {
        const int rate = int(site_.Live().BytesPerSecond(channel) / 1024);
        values << rate;
        numbers << QString::number(channel + 1);
        highest = std::max(highest, rate);
    }
    rates_->remove(0, rates_->count());
    rates_->append(values);
    if (channelAxis_->categories() != numbers)
        channelAxis_->setCategories(numbers);
    const int top = std::min((highest + kRateStep - 1) / kRateStep, kHighestRate / kRateStep) * kRateStep;
    rateAxis_->setRange(-1, std::max(top, kRateStep));
}

}  // namespace kelvo
