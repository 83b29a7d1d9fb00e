#include "ui/reports/CountingPage.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QPushButton>
#include <QRadioButton>

#include "core/platform/Files.h"
#include "ui/reports/DayCharts.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr auto kLongestExport = 10min;

constexpr struct DirectionChoice {
    const char* objectName;
    const char* caption;
    const char* title;
    CountingChart::Directions directions;
    std::optional<QColor> colour;
} kDirectionChoices[] = {
    {"In_RadioButton", "In", "In", CountingChart::Directions::In, CountingChart::kInColour},
    {"Out_RadioButton", "Out", "Out", CountingChart::Directions::Out, CountingChart::kOutColour},
    {"Both_RadioButton", "Both", "In & Out", CountingChart::Directions::Both},
};

constexpr struct FormatChoice {
    const char* objectName;
    const char* caption;
    TableFormat format;
} kFormatChoices[] = {
    {"ExcelRadioButton", "Excel", TableFormat::Workbook},
    {"CsvRadioButton", "CSV", TableFormat::Csv},
};

QIcon Swatch(QColor colour) {
    QPixmap square(10, 10);
    square.fill(colour);
    return square;
}

}  // namespace

CountingPage::CountingPage(ReportDesk& desk, QWidget* parent)
    : QWidget(parent),
      desk_(desk),
      dayList_(Named<QListWidget>("IVSListBox")),
      chart_(Named<CountingChart>("HistoryCountChart")),
      busy_(new TDoing(this)) {
    auto* report = new QVBoxLayout;
    report->addLayout(BuildChoices());
    report->addWidget(chart_, 1);
    if (desk.offersExport)
        report->addLayout(BuildExports());
    auto* row = new QHBoxLayout(this);
    row->addWidget(MakeDayPanel("Date_Panel", dayList_));
    row->addLayout(report, 1);

    connect(dayList_, &QListWidget::currentRowChanged, this, &CountingPage::ShowCountingChart);
    connect(&desk.source, &ReportSource::CountingListArrived, this, &CountingPage::ShowDays);
}

QBoxLayout* CountingPage::BuildChoices() {
    desk_.channel = std::min(desk_.channel, desk_.site.ChannelCount() - 1);
    QComboBox* channels = NumberList("CountingChannel", 1, desk_.site.ChannelCount());
    channels->setCurrentIndex(desk_.channel);
    channels->setAccessibleName(Translate("CH"));
    connect(channels, &QComboBox::currentIndexChanged, this, [this](int channel) {
        desk_.channel = channel;
        ShowCountingChart();
    });

    auto* row = new QHBoxLayout;
    row->addWidget(new TLabel("CH"));
    row->addWidget(channels);
    row->addStretch();
    for (const DirectionChoice& choice : kDirectionChoices) {
        auto* button = Named<QRadioButton>(choice.objectName, choice.caption);
        button->setIcon(choice.colour ? Swatch(*choice.colour) : QIcon());
        button->setChecked(choice.directions == CountingChart::Directions::Both);
        connect(button, &QRadioButton::clicked, this, [&, this] {
            chart_->ShowDirections(choice.directions, Translate(choice.title).toHtmlEscaped());
        });
        row->addWidget(button);
    }
    return row;
}

QBoxLayout* CountingPage::BuildExports() {
    auto* panel = Named<QWidget>("PanelExportOpt");
    auto* formats = new QHBoxLayout(panel);
    formats->setContentsMargins({});
    for (const FormatChoice& choice : kFormatChoices) {
        auto* button = Named<QRadioButton>(choice.objectName, choice.caption);
        button->setChecked(choice.format == format_);
        connect(button, &QRadioButton::clicked, this, [&, this] { format_ = choice.format; });
        formats->addWidget(button);
    }

    auto* row = new QHBoxLayout;
    row->addWidget(
        ExportButton("C_BMPExport", "picture", "Save the chart as a picture", &CountingPage::ExportChart));
    row->addStretch();
    row->addWidget(panel);
    row->addWidget(
        ExportButton("CountingExport", "report", "Save all days and channels", &CountingPage::ExportTable));
    return row;
}

QWidget* CountingPage::ExportButton(const char* name, const QString& icon, const QString& hint,
                                    void (CountingPage::*action)(const QString&)) {
    auto* button = Named<QPushButton>(name, LineIcon(icon, palette()), "Export");
    SetHint(button, hint);
    button->setEnabled(false);
    connect(dayList_, &QListWidget::currentRowChanged, button,
            [button](int row) { button->setEnabled(row >= 0); });
    connect(button, &QPushButton::clicked, this, [this, action] {
        if (const std::optional<QString> folder = BrowseForFolder(this, {}))
            (this->*action)(*folder);
    });
    return button;
}

void CountingPage::Reload() {
    ShowDays({});
    isRequestDue_ = true;
    RequestIfDue();
}

void CountingPage::RequestIfDue() {
    if (isVisible() && std::exchange(isRequestDue_, false))
        desk_.source.RequestCountingList();
}

void CountingPage::ShowDays(const ReportList& days) {
    dayList_->clear();
    days_ = days;
    for (const ReportListItem& day : days)
        dayList_->addItem(day.name);
    dayList_->setCurrentRow(0);
}

void CountingPage::ShowCountingChart() {
    const int row = dayList_->currentRow();
    chart_->ShowCounts(row < 0 ? logvalue() : TallyDay(days_.at(row), desk_.channel + 1).channels.back());
}

void CountingPage::ExportChart(const QString& folder) {
    const auto write = [folder, picture = chart_->grab().toImage()] {
        QBuffer file;
        picture.save(&file, "BMP");
        return WriteFileAtomically(NextExportName(folder) + ".bmp", file.data());
    };
    exports_.Run(write, std::bind_front(&CountingPage::ReportExport, this));
}

void CountingPage::ExportTable(const QString& folder) {
    busy_->ShowNotice(UiText(Text::Saving), UiText(Text::Info), kLongestExport);
    exports_.Run(std::bind_front(ExportCountingTable, folder, format_, days_, desk_.site.ChannelCount()),
                 std::bind_front(&CountingPage::ReportExport, this));
}

void CountingPage::ReportExport(const Status& exported) {
    busy_->close();
    if (exported)
        ShowMessage(this, Text::Info, UiText(Text::Complete));
    else
        ShowMessage(this, Text::Error, UiText(Text::ExportFailed) + '\n' + exported.Message());
}

}  // namespace kelvo
