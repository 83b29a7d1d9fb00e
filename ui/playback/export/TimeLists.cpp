#include "ui/playback/export/TimeLists.h"

#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

constexpr struct {
    const char* name;
    const char* caption;
    int first;
    int last;
} kFields[] = {
    {"Year", "year", 2005, 2050}, {"Month", "month", 1, 12}, {"Day", "day", 1, 31},
    {"Hour", "hour", 0, 23},      {"Minute", "min", 0, 59},  {"Second", "sec", 0, 59},
};

}  // namespace

TimeLists::TimeLists(const QString& title, const QString& prefix, QWidget* parent)
    : QGroupBox(title, parent) {
    setObjectName("Group" + prefix + "Time");
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    for (int field = 0; field < kFieldCount; ++field) {
        const auto& [name, caption, first, last] = kFields[field];
        lists_[field] = NumberList(prefix + name, first, last);
        const int row = field < Hour ? 0 : 2;
        grid->addWidget(new TLabel(caption), row, field % Hour);
        grid->addWidget(lists_[field], row + 1, field % Hour);
    }
    for (const Field field : {Year, Month})
        connect(lists_[field], &QComboBox::currentIndexChanged, this, &TimeLists::FitDaysToMonth);
}

void TimeLists::SetTime(FileTime time) {
    const SystemTime fields = time.ToSystemTime();
    const int values[] = {fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second};
    for (int field = 0; field < kFieldCount; ++field)
        lists_[field]->setCurrentIndex(
            std::clamp(values[field] - kFields[field].first, 0, lists_[field]->count() - 1));
}

FileTime TimeLists::Time() const {
    return FileTime::From({Value(Year), Value(Month), Value(Day)},
                          {Value(Hour), Value(Minute), Value(Second)});
}

void TimeLists::FitDaysToMonth() {
    QComboBox& days = *lists_[Day];
    const int count = QDate(Value(Year), Value(Month), 1).daysInMonth();
    days.setCurrentIndex(std::min(days.currentIndex(), count - 1));
    while (days.count() > count)
        days.removeItem(days.count() - 1);
    while (days.count() < count)
        days.addItem(QString::number(days.count() + 1));
}

}  // namespace kelvo
