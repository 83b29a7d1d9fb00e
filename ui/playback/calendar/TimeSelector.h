#pragma once

#include "ui/playback/calendar/CalendarTree.h"
#include "ui/playback/calendar/TimeBar.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// The playback window's calendar and time lines. A day leads to its last hour, an hour to its last minute.
class TimeSelector : public QObject {
    Q_OBJECT

public:
    // Makes its two panels in `window`. `periods` outlives it.
    TimeSelector(const PeriodCalendar& periods, QWidget& window);

    CalendarTree& Calendar() const { return *calendar_; }
    TPanel& TimeLines() const { return *timeLines_; }

    // Builds the calendar anew, with nothing selected.
    void SetChannels(PeriodCalendar::Channels channels);
    // Moves the selection there, without a signal.
    void Follow(FileTime time);

signals:
    void MinuteChosen(kelvo::FileTime minute);
    void MinuteDoubleClicked(kelvo::FileTime minute);

private:
    void ShowDay(QDate day);
    void ShowHour(int hour);
    void ChooseDay(QDate day);
    void ChooseHour(int hour);
    void ChooseMinute(int minute);
    FileTime TimeOf(int minute) const;

    const PeriodCalendar& periods_;
    PeriodCalendar::Channels channels_;
    QDate day_;
    std::optional<int> hour_;

    CalendarTree* const calendar_ = new CalendarTree;
    TPanel* const timeLines_;
    TimeBar* const minutes_ = new TimeBar(TimeBar::Unit::Minutes);
    TimeBar* const hours_ = new TimeBar(TimeBar::Unit::Hours);
};

}  // namespace kelvo
