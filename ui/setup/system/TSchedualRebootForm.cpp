#include "ui/setup/system/TSchedualRebootForm.h"

#include <QGridLayout>

#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

TSchedualRebootForm::TSchedualRebootForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SchedualRebootForm");
    setWindowTitle("Scheduale Reboot");
    setFixedSize(340, 377);
    Named<TImage>("Image_SchedualReboot", this)->setGeometry(rect());
    BuildDays();
    BuildButtons();
    TranslateFormCaptions(this);
    connect(this, &QDialog::accepted, this, [this] { emit PlanChosen(Plan()); });
}

void TSchedualRebootForm::BuildDays() {
    auto* group = Named<QGroupBox>("GroupBox1", "Select the time of rebooting", this);
    group->setGeometry(24, 16, 292, 290);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Named<TLabel>("Label1", "Hour"), 0, 1);
    grid->addWidget(Named<TLabel>("Label2", "Minute"), 0, 2);
    for (int day = 0; day < std::ssize(rows_); ++day) {
        const QString name = kDays[day];
        Row& row = rows_[day];
        row = {Named<QCheckBox>(kDays[day], name), NumberList(name + "Hour", 0, 23),
               NumberList(name + "Min", 0, 59)};
        grid->addWidget(row.day, day + 1, 0);
        grid->addWidget(row.hour, day + 1, 1);
        grid->addWidget(row.minute, day + 1, 2);
    }
}

void TSchedualRebootForm::BuildButtons() {
    const auto add = [this](const char* name, Text caption, int left) {
        auto* button = Named<TFlatBitBtn>(name, EnglishText(caption));
        SetHint(button, caption);
        (new SingleButtonGroup(button, this))->setGeometry(left, 320, 64, 40);
        return button;
    };
    TFlatBitBtn* ok = add("RebootBitBtnOK", Text::Ok, 186);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(add("RebootBitBtnCancel", Text::Cancel, 254), &QPushButton::clicked, this, &QDialog::reject);
}

void TSchedualRebootForm::SetPlan(const RebootPlan& plan) {
    const auto select = [](QComboBox* list, int value) {
        list->setCurrentIndex(std::clamp(value, 0, list->count() - 1));
    };
    for (size_t day = 0; day < plan.size(); ++day) {
        rows_[day].day->setChecked(plan[day].enabled);
        select(rows_[day].hour, plan[day].hour);
        select(rows_[day].minute, plan[day].minute);
    }
}

RebootPlan TSchedualRebootForm::Plan() const {
    RebootPlan plan;
    std::ranges::transform(rows_, plan.begin(), [](const Row& row) {
        return RebootTime{row.day->isChecked(), row.hour->currentIndex(), row.minute->currentIndex()};
    });
    return plan;
}

}  // namespace kelvo
