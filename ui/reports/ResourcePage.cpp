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
constexpr int kChannelNumberPixels = 10;

enum Series { kProcessor = 1, kMemory = 2, kNetwork = 4 };

constexpr struct SeriesChoice {
    const char* caption;
    const char* title;
    int series;
} kChoices[] = {
    {"CPU Usage", "CPU Performance", kProcessor},
    {"MEM Usage", "MEM Useage", kMemory},
    {"Network Usage", "Network Useage", kNetwork},
    {"All Usage", "All Useage", kProcessor | kMemory | kNetwork},
};

// The names by which skins and translations find the controls of this computer's page and of the
// recorder's.
struct PageNames {
    const char* edits[4];  // memory total, available and load; processor use
    const char* labels[4];
    const char* loadChart;
    const char* rateChart;
    const char* choices[std::size(kChoices)];
};

constexpr PageNames kLocalNames{
    {"Edit1", "Edit2", "Edit3", "Edit4"},
    {"Label1", "Label2", "Label3", "Label7"},
    "Chart1",
    "Chart2",
    {"CPU_RadioButton", "MEM_RadioButton", "NIC_RadioButton", "All_RadioButton"},
};
constexpr PageNames kServerNames{
    {"S_Edit1", "S_Edit2", "S_Edit3", "S_Edit4"},
    {"Label13", "Label14", "Label15", "Label19"},
    "S_Chart1",
    "S_Chart2",
    {"S_CPU_RadioButton", "S_MEM_RadioButton", "S_NIC_RadioButton", "S_All_RadioButton"},
};

const PageNames& NamesOf(const ReportSource* server) {
    return server ? kServerNames : kLocalNames;
}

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

ResourcePage::ResourcePage(Site& site, ReportSource* server, QWidget* parent)
    : QWidget(parent),
      site_(site),
      server_(server),
      memoryTotal_(Figure(NamesOf(server).edits[0])),
      memoryAvailable_(Figure(NamesOf(server).edits[1])),
      memoryLoad_(Figure(NamesOf(server).edits[2])),
      processorUse_(Figure(NamesOf(server).edits[3])),
      choices_(new QButtonGroup(this)),
      loadChart_(MakeChart(NamesOf(server).loadChart, "CPU Performance")),
      rateChart_(MakeChart(NamesOf(server).rateChart, "Bit Rate")),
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
    if (server)
        connect(server, &ReportSource::ServerLoadArrived, this,
                [this](const ServerLoad& load) { serverLoad_ = load; });
}

QLayout* ResourcePage::BuildFigures() {
    const auto& labels = NamesOf(server_).labels;
    auto* form = new QFormLayout;
    form->addRow(Named<TLabel>(labels[0], "Memory Total (KB)"), memoryTotal_);
    form->addRow(Named<TLabel>(labels[1], "Memory Available (KB)"), memoryAvailable_);
    form->addRow(Named<TLabel>(labels[2], "Memory Load (%)"), memoryLoad_);
    form->addRow(Named<TLabel>(labels[3], "CPU Usage (%)"), processorUse_);
    return form;
}

QLayout* ResourcePage::BuildChoices() {
    auto* column = new QVBoxLayout;
    for (size_t index = 0; index < std::size(kChoices); ++index) {
        auto* button = Named<QRadioButton>(NamesOf(server_).choices[index], kChoices[index].caption);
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
    // Every channel number shows whole; in this smaller font they do not touch on the design screen.
    const QFont title = channelAxis_->titleFont();
    QFont numbers = channelAxis_->labelsFont();
    numbers.setPixelSize(kChannelNumberPixels);
    channelAxis_->setLabelsFont(numbers);
    channelAxis_->setTitleFont(title);
    channelAxis_->setTruncateLabels(false);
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
    if (server_)
        ShowServerLoad();
    else
        MeasureHere();
    positionAxis_->setRange(std::max(position_ - kShownPositions, 0), std::max(position_, kShownPositions));
    ++position_;
    ShowRates();
}

void ResourcePage::MeasureHere() {
    const float processor = processor_.GetCpuUsage();
    processorUse_->setText(processor < 0 ? QString() : QString::number(int(processor)));
    AddPoint(*processorSeries_, std::max(processor, 0.f));
    const std::optional<MemoryUse> memory = ReadMemoryUse();
    memoryTotal_->setText(memory ? QString::number(memory->total) : QString());
    memoryAvailable_->setText(memory ? QString::number(memory->available) : QString());
    memoryLoad_->setText(memory ? QString::number(memory->LoadPercent()) : QString());
    AddPoint(*memorySeries_, memory ? memory->LoadPercent() : 0);
    AddPoint(*networkSeries_, network_.GetUsage());
}

// The recorder tells no network load that could be drawn.
void ResourcePage::ShowServerLoad() {
    if (tick_++ % 2 == 0) {
        serverLoad_.reset();
        server_->RequestServerLoad();
    }
    if (!serverLoad_)
        return;
    processorUse_->setText(QString::number(serverLoad_->processor));
    AddPoint(*processorSeries_, serverLoad_->processor);
    memoryTotal_->setText(serverLoad_->memoryTotal);
    memoryAvailable_->setText(serverLoad_->memoryRemain);
    memoryLoad_->setText(serverLoad_->memoryUseRate);
    AddPoint(*memorySeries_, serverLoad_->memoryUseRate.toInt());
    serverLoad_.reset();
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
