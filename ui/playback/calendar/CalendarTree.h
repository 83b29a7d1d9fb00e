#pragma once

#include <QTreeWidget>
#include <optional>
#include <set>

namespace kelvo {

// The days that hold recordings, by year and month.
class CalendarTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit CalendarTree(QWidget* parent = nullptr);

    void SetDays(const std::set<QDate>& days);
    // Selects that day without a signal; failing that, the last day of its month, or else of its year.
    // Returns the day selected; nothing, and no change, when the year is absent.
    std::optional<QDate> SelectDay(QDate day);
    // The selected day, or all days of the selected month or year.
    std::vector<QDate> SelectedDays() const;

signals:
    // The user has chosen any node, by mouse or keys. For a day, DayChosen comes as well.
    void PeriodChosen();
    void DayChosen(QDate day);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Report(const QTreeWidgetItem* node);
};

}  // namespace kelvo
