#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>

#include "core/playback/SpanReader.h"
#include "ui/playback/calendar/CalendarTree.h"
#include "ui/playback/calendar/TimeBar.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// Chooses the whole minutes that a search covers: in the calendar and its two bars, or by typing them.
class SearchTimePanel : public TPanel {
    Q_OBJECT

public:
    explicit SearchTimePanel(QWidget* parent = nullptr);

    // Chooses the minute of `time` if that is recorded, else the last one near it or of all.
    void ShowChannel(int channel, PeriodCalendar calendar, std::optional<FileTime> time);
    const std::optional<RecordSpan>& Chosen() const { return chosen_; }

signals:
    // Either way Chosen() has a value.
    void SpanPicked();
    void SpanTyped();

private:
    struct Pickers {
        Pickers(const QString& prefix, QGridLayout& grid, int row);
        FileTime Minute() const;
        void Show(FileTime time) const;

        QDateEdit* date;
        QComboBox* hour;
        QComboBox* minute;
    };

    void ChooseTime(FileTime time);
    void ChooseDay(QDate day, std::optional<QTime> wanted);
    void ChooseHour(int hour, std::optional<int> wantedMinute);
    void ApplyMinuteSelection();
    void ApplyTypedTimes();

    int channel_ = 0;
    PeriodCalendar calendar_;
    QDate day_;
    FileTime hour_;
    std::optional<RecordSpan> chosen_;

    CalendarTree* const days_ = Named<CalendarTree>("Calendar");
    TimeBar* const hours_ = new TimeBar(TimeBar::Unit::Hours);
    TimeBar* const minutes_ = new TimeBar(TimeBar::Unit::Minutes);
    QGridLayout* const pickerGrid_;
    const Pickers start_;
    const Pickers stop_;
};

}  // namespace kelvo
