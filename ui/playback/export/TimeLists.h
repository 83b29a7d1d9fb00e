#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <array>

#include "core/platform/Time.h"

namespace kelvo {

// A date and a time of day in six drop-down lists, named "<prefix>Year" to "<prefix>Second".
class TimeLists : public QGroupBox {
    Q_OBJECT

public:
    TimeLists(const QString& title, const QString& prefix, QWidget* parent = nullptr);

    void SetTime(FileTime time);
    FileTime Time() const;

private:
    enum Field { Year, Month, Day, Hour, Minute, Second, kFieldCount };

    int Value(Field field) const { return lists_[field]->currentText().toInt(); }
    void FitDaysToMonth();

    std::array<QComboBox*, kFieldCount> lists_{};
};

}  // namespace kelvo
