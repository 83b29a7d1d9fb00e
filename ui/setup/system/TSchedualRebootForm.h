#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include "core/foundation/RebootPlan.h"

namespace kelvo {

// Picks the weekdays and times at which the computer restarts. It saves nothing itself.
class TSchedualRebootForm : public QDialog {
    Q_OBJECT

public:
    explicit TSchedualRebootForm(QWidget* parent = nullptr);

    void SetPlan(const RebootPlan& plan);

signals:
    // OK was pressed.
    void PlanChosen(const kelvo::RebootPlan& plan);

private:
    struct Row {
        QCheckBox* day;
        QComboBox* hour;
        QComboBox* minute;
    };

    void BuildDays();
    void BuildButtons();
    RebootPlan Plan() const;

    std::array<Row, std::tuple_size_v<RebootPlan>> rows_{};
};

}  // namespace kelvo
