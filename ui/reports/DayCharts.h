#pragma once

#include <QCategoryAxis>
#include <QListWidget>

namespace kelvo {

// What the history pages have in common: the list of days under its heading, and the hours of a day.

// The day list `days` under its "Date" heading, in a panel named `panelName`.
QWidget* MakeDayPanel(const char* panelName, QListWidget* days);

// A bottom axis from -1 to 24 with a label at each hour 0 to 23.
QCategoryAxis* MakeHourAxis();

}  // namespace kelvo
