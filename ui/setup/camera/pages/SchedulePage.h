#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QTableWidget>

#include "ui/setup/camera/CameraEditSession.h"
#include "ui/setup/camera/pages/WeekGrid.h"

namespace kelvo {

// When a channel records: the weekly plan and the dated periods. The mode buttons act on the selection
// of whichever was used last.
class SchedulePage : public QWidget {
    Q_OBJECT

public:
    explicit SchedulePage(CameraEditSession& session);

private:
    struct HourPicker {
        QDateEdit* date;
        QComboBox* hour;

        FileTime Time() const { return FileTime::From(date->date(), QTime(hour->currentIndex(), 0)); }
    };

    QWidget* ModeButtons();
    QWidget* PeriodControls();
    void SetUpPeriodList();
    void ChooseMode(RecordMode mode);
    void ApplyPlanToAll();
    void AddPeriod();
    void DeletePeriod();
    std::optional<int> SelectedPeriod() const;
    void ShowPeriods();
    void Blink();

    CameraEditSession& session_;
    WeekGrid* const week_ = new WeekGrid;
    QTableWidget* const periods_ = new QTableWidget;
    const HourPicker start_;
    const HourPicker end_;
    RecordMode mode_ = RecordMode::Normal;  // of the next period
    bool blinkOn_ = false;
};

}  // namespace kelvo
