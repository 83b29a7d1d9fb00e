#include "ui/playback/calendar/TimeSelector.h"

namespace kelvo {
namespace {

constexpr QSize kCalendarSize{122, 160};
constexpr QSize kTimeLinesSize{606, 72};

void Fill(TPanel& panel, QSize size, std::initializer_list<QWidget*> controls) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    for (QWidget* control : controls)
        layout->addWidget(control);
    panel.resize(size);
}

}  // namespace

TimeSelector::TimeSelector(const PeriodCalendar& periods, QWidget& window)
    : periods_(periods), timeLines_(Named<TPanel>("PanelTimeLine", &window)) {
    Fill(*Named<TPanel>("PanelCalendar", &window), kCalendarSize, {calendar_});
    Fill(*timeLines_, kTimeLinesSize, {minutes_, hours_});

    connect(calendar_, &CalendarTree::DayChosen, this, &TimeSelector::ChooseDay);
    connect(hours_, &TimeBar::CellClicked, this, &TimeSelector::ChooseHour);
    connect(minutes_, &TimeBar::CellClicked, this, &TimeSelector::ChooseMinute);
    connect(minutes_, &TimeBar::CellDoubleClicked, this,
            [this](int minute) { emit MinuteDoubleClicked(TimeOf(minute)); });
}

void TimeSelector::SetChannels(PeriodCalendar::Channels channels) {
    channels_ = std::move(channels);
    calendar_->SetDays(periods_.Days(channels_));
    ShowDay({});
}

void TimeSelector::Follow(FileTime time) {
    if (time == FileTime())
        return;
    const QDate day = time.Date();
    if (day != day_)
        ShowDay(calendar_->SelectDay(day).value_or(QDate()));
    if (day != day_)
        return;
    if (const int hour = time.TimeOfDay().hour(); hour != hour_)
        ShowHour(hour);
    minutes_->Select(time.TimeOfDay().minute());
}

void TimeSelector::ShowDay(QDate day) {
    day_ = day;
    hour_.reset();
    hours_->SetMarks(day.isValid() ? periods_.Hours(channels_, day) : CellMarks());
    minutes_->SetMarks({});
}

void TimeSelector::ShowHour(int hour) {
    hour_ = hour;
    hours_->Select(hour);
    minutes_->SetMarks(periods_.Minutes(channels_, TimeOf(0)));
}

void TimeSelector::ChooseDay(QDate day) {
    ShowDay(day);
    if (const std::optional<int> hour = LastMarked(hours_->Marks()))
        ChooseHour(*hour);
}

void TimeSelector::ChooseHour(int hour) {
    ShowHour(hour);
    if (const std::optional<int> minute = LastMarked(minutes_->Marks()))
        ChooseMinute(*minute);
}

void TimeSelector::ChooseMinute(int minute) {
    minutes_->Select(minute);
    emit MinuteChosen(TimeOf(minute));
}

FileTime TimeSelector::TimeOf(int minute) const {
    return FileTime::From(day_, QTime(hour_.value_or(0), minute));
}

}  // namespace kelvo
