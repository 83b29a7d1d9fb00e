#include "ui/playback/search/SearchTimePanel.h"

#include "ui/widgets/Dialogs.h"

namespace kelvo {
namespace {

constexpr int kCalendarWidth = 170;

FileTime EndOfMinute(FileTime minute) {
    return minute + 1min - Ticks(1);
}

std::optional<int> WantedOrLast(const CellMarks& marks, std::optional<int> wanted) {
    return wanted && marks[*wanted] ? wanted : LastMarked(marks);
}

}  // namespace

SearchTimePanel::Pickers::Pickers(const QString& prefix, QGridLayout& grid, int row)
    : date(new QDateEdit),
      hour(NumberList(prefix + "Hour", 0, 23)),
      minute(NumberList(prefix + "Min", 0, 59)) {
    date->setObjectName(prefix + "Date");
    date->setDisplayFormat("yyyy/MM/dd");
    date->setCalendarPopup(true);
    date->setKeyboardTracking(false);
    int column = 0;
    for (QWidget* control :
         QWidgetList{new TLabel(prefix + " Time"), date, hour, new TStaticText(":"), minute})
        grid.addWidget(control, row, column++);
    grid.setColumnStretch(column, 1);
}

FileTime SearchTimePanel::Pickers::Minute() const {
    return FileTime::From(date->date(), {hour->currentIndex(), minute->currentIndex()});
}

void SearchTimePanel::Pickers::Show(FileTime time) const {
    const QSignalBlocker quiet[] = {QSignalBlocker(date), QSignalBlocker(hour), QSignalBlocker(minute)};
    date->setDate(time.Date());
    hour->setCurrentIndex(time.TimeOfDay().hour());
    minute->setCurrentIndex(time.TimeOfDay().minute());
}

SearchTimePanel::SearchTimePanel(QWidget* parent)
    : TPanel(parent),
      pickerGrid_(new QGridLayout),
      start_("Start", *pickerGrid_, 0),
      stop_("Stop", *pickerGrid_, 1) {
    setObjectName("TimePanel");
    days_->setFixedWidth(kCalendarWidth);
    days_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    auto* column = new QVBoxLayout;
    column->addLayout(pickerGrid_);
    column->addWidget(hours_);
    column->addWidget(minutes_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(12);
    row->addWidget(days_);
    row->addLayout(column);

    connect(days_, &CalendarTree::DayChosen, this, [this](QDate day) { ChooseDay(day, {}); });
    connect(hours_, &TimeBar::CellClicked, this, [this](int hour) { ChooseHour(hour, {}); });
    connect(minutes_, &TimeBar::Dragged, this, [this](int anchor, int cell) {
        if (minutes_->Marks()[anchor])
            minutes_->Select(std::min(anchor, cell), std::max(anchor, cell));
        else
            minutes_->Select(anchor);
    });
    connect(minutes_, &TimeBar::DragEnded, this, &SearchTimePanel::ApplyMinuteSelection);
    for (const Pickers& pickers : {start_, stop_}) {
        connect(pickers.date, &QDateEdit::dateChanged, this, &SearchTimePanel::ApplyTypedTimes);
        connect(pickers.hour, &QComboBox::currentIndexChanged, this, &SearchTimePanel::ApplyTypedTimes);
        connect(pickers.minute, &QComboBox::currentIndexChanged, this, &SearchTimePanel::ApplyTypedTimes);
    }
}

void SearchTimePanel::ShowChannel(int channel, PeriodCalendar calendar, std::optional<FileTime> time) {
    channel_ = channel;
    calendar_ = std::move(calendar);
    days_->SetDays(calendar_.Days({channel}));
    ChooseTime(time.value_or(FileTime()));
}

void SearchTimePanel::ChooseTime(FileTime time) {
    std::optional<QDate> day = days_->SelectDay(time.Date());
    if (const auto recorded = calendar_.Extent(channel_); !day && recorded)
        day = days_->SelectDay(recorded->stop.Date());
    ChooseDay(day.value_or(time.Date()), day == time.Date() ? std::optional(time.TimeOfDay()) : std::nullopt);
}

void SearchTimePanel::ChooseDay(QDate day, std::optional<QTime> wanted) {
    day_ = day;
    hours_->SetMarks(calendar_.Hours({channel_}, day));
    const int hour =
        WantedOrLast(hours_->Marks(), wanted ? std::optional(wanted->hour()) : std::nullopt).value_or(0);
    ChooseHour(hour, wanted && wanted->hour() == hour ? std::optional(wanted->minute()) : std::nullopt);
}

void SearchTimePanel::ChooseHour(int hour, std::optional<int> wantedMinute) {
    hour_ = FileTime::From(day_, {hour, 0});
    hours_->Select(hour);
    minutes_->SetMarks(calendar_.Minutes({channel_}, hour_));
    minutes_->Select(WantedOrLast(minutes_->Marks(), wantedMinute).value_or(0));
    ApplyMinuteSelection();
}

void SearchTimePanel::ApplyMinuteSelection() {
    chosen_.reset();
    if (const auto minutes = minutes_->Selection())
        chosen_ = {channel_, hour_ + minutes->first * 1min, EndOfMinute(hour_ + minutes->second * 1min)};
    const FileTime now = SystemClock().Now();
    start_.Show(chosen_ ? chosen_->start : now);
    stop_.Show(chosen_ ? chosen_->stop : now);
    if (chosen_)
        emit SpanPicked();
}

void SearchTimePanel::ApplyTypedTimes() {
    const RecordSpan typed{channel_, start_.Minute(), EndOfMinute(stop_.Minute())};
    if (typed.start > typed.stop) {
        ChooseTime(typed.start);
        ShowMessage(this, Text::Warning, UiText(Text::StopBeforeSearchTime));
    } else {
        chosen_ = typed;
        emit SpanTyped();
    }
}

}  // namespace kelvo
