#include "ui/setup/camera/pages/SchedulePage.h"

#include <QHeaderView>

#include "core/platform/Clock.h"
#include "ui/setup/camera/FieldControls.h"
#include "ui/setup/camera/Ticker.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kMaxPeriods = 15;
constexpr int kLastHour = WeeklyPlan::kHours - 1;
constexpr char kDateFormat[] = "yyyy/M/d";

constexpr struct ModeButton {
    RecordMode mode;
    const char* name;
    const char* caption;
} kModeButtons[] = {
    {RecordMode::Normal, "BitBtnNormal", "Normal"},
    {RecordMode::Motion, "BitBtnMotion", "Motion"},
    {RecordMode::Event, "BitBtnEvent", "Event"},
    {RecordMode::MotionAndEvent, "BitBtnMotionAndEvent", "Motion & Event"},
    {RecordMode::None, "BitBtnNone", "None"},
};

QString NameOf(RecordMode mode) {
    const auto* found = std::ranges::find(kModeButtons, mode, &ModeButton::mode);
    return found != std::end(kModeButtons) ? Translate(found->caption) : QString();
}

QWidget* Swatch(RecordMode mode) {
    QPixmap square(14, 14);
    square.fill(ColourOf(mode));
    auto* swatch = new QLabel;
    swatch->setPixmap(square);
    swatch->setFixedSize(square.size() + QSize(2, 2));
    swatch->setFrameShape(QFrame::Box);
    swatch->setPalette(QPalette(colours::kLightLine));
    return swatch;
}

std::optional<QString> ObjectionTo(const certain_scheduale_time& period, const CertainSchedule& others) {
    if (period.StartTime >= period.StopTime)
        return UiText(Text::StartAfterEnd);
    if (period.StopTime < SystemClock().Now().Floor(1h))
        return UiText(Text::EndOverdue);
    if (others.size() >= kMaxPeriods)
        return UiText(Text::MaxSchedules) + QString::number(kMaxPeriods) + '.';
    return std::nullopt;
}

}  // namespace

SchedulePage::SchedulePage(CameraEditSession& session)
    : session_(session),
      start_{Named<QDateEdit>("CStartDateTimePicker"), NumberList("CertainStartTimeCombox", 0, kLastHour)},
      end_{Named<QDateEdit>("CEndDateTimePicker"), NumberList("CertainEndTimeCombox", 0, kLastHour)} {
    SetUpPeriodList();
    auto* certain = new QGroupBox("Certain Time");
    auto* rows = new QVBoxLayout(certain);
    rows->addWidget(PeriodControls());
    rows->addWidget(periods_, 1);

    auto* column = new QVBoxLayout(this);
    column->addWidget(GroupOf("Schedule", {week_, ModeButtons()}));
    column->addWidget(certain, 1);

    new Ticker(this, kBlinkInterval, [this] { Blink(); });
    connect(week_, &WeekGrid::Pressed, periods_, &QTableWidget::clearSelection);
    connect(&session, &CameraEditSession::Reloaded, this, [this] {
        week_->Select({});
        periods_->clearSelection();
    });
    Follow(session, this, [this](const sys_camera_set& camera) {
        week_->SetPlan(camera.Scheduale);
        ShowPeriods();
    });
}

void SchedulePage::SetUpPeriodList() {
    const QStringList headings = {"Start Date", "Time", "End Date", "Time", "Mode"};
    periods_->setObjectName("CertainStringGrid");
    periods_->setColumnCount(int(headings.size()));
    periods_->setHorizontalHeaderLabels(headings);
    periods_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    periods_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    periods_->verticalHeader()->hide();
    periods_->setSelectionBehavior(QAbstractItemView::SelectRows);
    periods_->setSelectionMode(QAbstractItemView::SingleSelection);
    periods_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    periods_->setTabKeyNavigation(false);
    connect(periods_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (SelectedPeriod())
            week_->Select({});
    });
}

QWidget* SchedulePage::ModeButtons() {
    QWidgetList controls;
    for (const ModeButton& row : kModeButtons) {
        TFlatBitBtn* button = ActionButton(row.name, QString(row.caption).replace('&', "&&"),
                                           [&row, this] { ChooseMode(row.mode); });
        QWidget* entry = RowOf({new ButtonBay({button}), Swatch(row.mode), new TLabel(row.caption)});
        entry->layout()->setSpacing(4);
        controls << entry;
    }
    QWidget* row = RowOf(controls);
    row->layout()->addWidget(
        WithCaption(ActionButton("BitBtnToAll", "Apply to All", [this] { ApplyPlanToAll(); })));
    return row;
}

QWidget* SchedulePage::PeriodControls() {
    const FileTime now = SystemClock().Now();
    for (QDateEdit* date : {start_.date, end_.date}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(kDateFormat);
        date->setDate(now.Date());
    }
    start_.hour->setCurrentIndex(now.TimeOfDay().hour());
    end_.hour->setCurrentIndex(kLastHour);

    QWidget* row = RowOf({new TLabel("Start Date"), start_.date, new TLabel("Time"), start_.hour,
                          new TLabel("End Date"), end_.date, new TLabel("Time"), end_.hour});
    row->layout()->addWidget(
        new ButtonBay({ActionButton("CertainBitBtnAdd", "Add", [this] { AddPeriod(); }),
                       ActionButton("CertainBitBtnDel", "Del", [this] { DeletePeriod(); })}));
    return row;
}

void SchedulePage::ChooseMode(RecordMode mode) {
    mode_ = mode;
    const QRect hours = week_->Selection();
    week_->Select({});
    session_.Edit([&](ChannelSettings& values) {
        for (int hour = hours.left(); hour <= hours.right(); ++hour) {
            for (int day = hours.top(); day <= hours.bottom(); ++day)
                values.camera.Scheduale.Modes[hour][day] = mode;
        }
        if (const auto period = SelectedPeriod(); period && *period < std::ssize(values.periods))
            values.periods[*period].RecMode = mode;
    });
}

void SchedulePage::ApplyPlanToAll() {
    const WeeklyPlan plan = session_.Values().camera.Scheduale;
    session_.EditEveryChannel([&](ChannelSettings& values) { values.camera.Scheduale = plan; });
}

void SchedulePage::AddPeriod() {
    const certain_scheduale_time period{start_.Time(), end_.Time(), mode_};
    if (const auto objection = ObjectionTo(period, session_.Values().periods))
        return ShowMessage(this, Text::Warning, *objection);
    session_.Edit([&](ChannelSettings& values) { values.periods.push_back(period); });
    periods_->selectRow(periods_->rowCount() - 1);
}

void SchedulePage::DeletePeriod() {
    session_.Edit([this](ChannelSettings& values) {
        if (const auto period = SelectedPeriod(); period && *period < std::ssize(values.periods))
            values.periods.erase(values.periods.begin() + *period);
    });
}

std::optional<int> SchedulePage::SelectedPeriod() const {
    const QModelIndexList rows = periods_->selectionModel()->selectedRows();
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first().row());
}

void SchedulePage::ShowPeriods() {
    const CertainSchedule& periods = session_.Values().periods;
    periods_->setRowCount(int(periods.size()));
    for (int row = 0; row < periods_->rowCount(); ++row) {
        const auto& [start, stop, mode] = periods[row];
        const QStringList texts = {start.Date().toString(kDateFormat), start.TimeOfDay().toString("H"),
                                   stop.Date().toString(kDateFormat), stop.TimeOfDay().toString("H"),
                                   NameOf(mode)};
        for (int column = 0; column < texts.size(); ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setBackground(ColourOf(mode));
            periods_->setItem(row, column, item);
        }
    }
}

void SchedulePage::Blink() {
    blinkOn_ = !blinkOn_;
    week_->SetBlinkPhase(blinkOn_);

    const auto period = SelectedPeriod();
    QPalette colours = periods_->palette();
    colours.setBrush(QPalette::Highlight,
                     period && !blinkOn_ ? periods_->item(*period, 0)->background() : kSelectionSilver);
    colours.setBrush(QPalette::HighlightedText, colours.text());
    periods_->setPalette(colours);
}

}  // namespace kelvo
