#include "ui/reports/DayCharts.h"

#include <QBoxLayout>
#include <QComboBox>

#include "core/reports/CountingHistory.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kDayListWidth = 130;

}  // namespace

QWidget* MakeDayPanel(const char* panelName, QListWidget* days) {
    auto* panel = Named<QWidget>(panelName);
    panel->setFixedWidth(kDayListWidth);
    auto* heading = new TLabel("Date");
    heading->setMinimumHeight(QComboBox().sizeHint().height());
    days->setAccessibleName(Translate("Date"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins({});
    column->addWidget(heading);
    column->addWidget(days);
    return panel;
}

QCategoryAxis* MakeHourAxis() {
    auto* axis = new QCategoryAxis;
    axis->setRange(-1, kHoursPerDay);
    axis->setStartValue(-1);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLineVisible(false);
    for (int hour = 0; hour < kHoursPerDay; ++hour)
        axis->append(QString::number(hour), hour);
    return axis;
}

}  // namespace kelvo
