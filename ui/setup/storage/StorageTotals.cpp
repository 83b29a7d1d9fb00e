#include "ui/setup/storage/StorageTotals.h"

#include <QBoxLayout>
#include <QGroupBox>

#include "core/foundation/Formats.h"
#include "ui/setup/storage/LimitBox.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

struct TimeUnit {
    const char* name;
    const char* caption;
    uint64_t seconds;
};

constexpr TimeUnit kTimeUnits[] = {{"RecordDays", "day", 86400},
                                   {"RecordHours", "hour", 3600},
                                   {"RecordMinutes", "min", 60},
                                   {"RecordSeconds", "sec", 1}};

uint64_t TotalCapacity(const std::vector<FolderInfo>& folders) {
    uint64_t total = 0;
    for (const FolderInfo& folder : folders) {
        const uint64_t room = folder.used + folder.free;
        total += folder.limit == 0 ? room : std::min(room, folder.limit);
    }
    return total;
}

QString WithTwoDecimals(double number) {
    return QLocale(QLocale::English).toString(number, 'f', 2);
}

}  // namespace

StorageTotals::StorageTotals(QWidget* parent) : QWidget(parent) {
    (new QHBoxLayout(this))->setContentsMargins({});
    volume_ = AddFigure(AddGroup("Total Available Volume", 2), "TotalVolume", "MB");
    QBoxLayout* rate = AddGroup("Total BitRate", 4);
    perSecond_ = AddFigure(rate, "RatePerSecond", "KByte/Sec");
    perHour_ = AddFigure(rate, "RatePerHour", "MByte/Hour");
    QBoxLayout* time = AddGroup("Approximate Total Record Time", 4);
    for (const TimeUnit& unit : kTimeUnits)
        recordTime_ << AddFigure(time, unit.name, unit.caption);
    Show({}, 0);
}

QBoxLayout* StorageTotals::AddGroup(const QString& title, int stretch) {
    auto* group = new QGroupBox(title);
    group->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    static_cast<QBoxLayout*>(layout())->addWidget(group, stretch);
    return new QHBoxLayout(group);
}

QLabel* StorageTotals::AddFigure(QBoxLayout* row, const char* name, const QString& unit) {
    auto* figure = Named<TStaticText>(name);
    QFont large = font();
    large.setPixelSize(22);
    figure->setFont(large);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(figure);
    column->addWidget(new TLabel(unit));
    row->addLayout(column, 1);
    return figure;
}

void StorageTotals::Show(const std::vector<FolderInfo>& folders, double bytesPerSecond) {
    const uint64_t capacity = TotalCapacity(folders);
    volume_->setText(FormatThousands(capacity / kMegabyte));
    perSecond_->setText(WithTwoDecimals(bytesPerSecond / 1024));
    perHour_->setText(WithTwoDecimals(bytesPerSecond * 3600 / kMegabyte));

    uint64_t seconds = bytesPerSecond >= 1 ? capacity / uint64_t(bytesPerSecond) : 0;
    for (qsizetype index = 0; index < recordTime_.size(); ++index) {
        recordTime_[index]->setText(QString::number(seconds / kTimeUnits[index].seconds));
        seconds %= kTimeUnits[index].seconds;
    }
}

}  // namespace kelvo
