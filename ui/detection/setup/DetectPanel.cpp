#include "ui/detection/setup/DetectPanel.h"

#include <QGridLayout>

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

using Mode = ShapeEditor::Mode;

constexpr int kMinSensitivity = 1;
constexpr int kMaxSensitivity = 10;
constexpr int kMaxIntervalSeconds = 600;
constexpr int kMillisecondsPerSecond = 1000;
constexpr auto kSimulationWarmUp = std::chrono::seconds(3);
constexpr auto kFlashInterval = std::chrono::milliseconds(300);
constexpr auto kEventAfterglow = std::chrono::milliseconds(1500);

void Enable(const QWidgetList& controls, bool enabled) {
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

}  // namespace

auto DetectPanel::ShapeSlot(auto edit) {
    return [this, edit]<class... Arguments>(Arguments... arguments) {
        if (!shapes_ || isSimulating_)
            return;
        std::invoke(edit, *shapes_, arguments...);
        preview_.SetOSD(shapes_->Overlay());
    };
}

DetectPanel::DetectPanel(CViewer& preview, const DetectionTools& tools) : preview_(preview), tools_(tools) {
    setObjectName("PanelSet_IVS");
    busy_ = new TDoing(this);
    busy_->SetText(UiText(Text::Loading), UiText(Text::Busy), TDoing::Mode::ClosesOnClick);
    enable_ = Named<QCheckBox>("CheckEnable", "Enable Detect");
    connect(enable_, &QCheckBox::clicked, this, [this](bool on) { record_->Enable = on; });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->addWidget(enable_, 0, 0, 1, 2);
    grid->addWidget(BuildParameters(), 1, 0);
    grid->addWidget(BuildAreas(), 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->addLayout(BuildSimulation(), 3, 0, 1, 2);

    using ButtonSlot = std::function<void(Qt::MouseButton, QPoint)>;
    connect(&preview, &CViewer::MousePressed, this, ButtonSlot(ShapeSlot(&ShapeEditor::Press)));
    connect(&preview, &CViewer::MouseMoved, this, std::function<void(QPoint)>(ShapeSlot(&ShapeEditor::Move)));
    connect(&preview, &CViewer::MouseReleased, this, ButtonSlot(ShapeSlot(&ShapeEditor::Release)));
    ApplyDetectAbilities();
}

QGroupBox* DetectPanel::BuildParameters() {
    const detect_info defaults;
    sensitivity_ = Named<QSlider>("TrackSen", Qt::Horizontal);
    sensitivity_->setRange(kMinSensitivity, kMaxSensitivity);
    sensitivity_->setPageStep(1);
    sensitivity_->setValue(defaults.Sensitivity);
    sensitivity_->setToolTip(QString::number(defaults.Sensitivity));
    connect(sensitivity_, &QSlider::valueChanged, this, [this](int level) {
        record_->Sensitivity = level;
        sensitivity_->setToolTip(QString::number(level));
    });
    interval_ = Named<QSpinBox>("EditInterval");
    interval_->setRange(0, kMaxIntervalSeconds);
    interval_->setValue(defaults.Interval / kMillisecondsPerSecond);
    connect(interval_, &QSpinBox::valueChanged, this,
            [this](int seconds) { record_->Interval = seconds * kMillisecondsPerSecond; });

    sensitivityRow_ = {Named<TLabel>("LabelSen", "Sensitivity"), Named<TLabel>("LabelLow", "Low"),
                       sensitivity_, Named<TLabel>("LabelHigh", "High")};
    intervalRow_ = {Named<TLabel>("LabelInterval", "Interval"), interval_, Named<TLabel>("LabelSec", "sec")};
    auto* group = Named<QGroupBox>("GroupParam", "Parameter");
    auto* grid = new QGridLayout(group);
    for (int column = 0; QWidget * control : sensitivityRow_)
        grid->addWidget(control, 0, column++);
    grid->addWidget(intervalRow_.front(), 1, 0);
    grid->addWidget(interval_, 1, 1, 1, 2);
    grid->addWidget(intervalRow_.back(), 1, 3);
    return group;
}

QGroupBox* DetectPanel::BuildAreas() {
    const auto radio = [this](const char* name, const char* caption, Mode mode) {
        auto* made = Named<QRadioButton>(name, caption);
        made->setAutoExclusive(false);  // some kinds have neither mode
        connect(made, &QRadioButton::clicked, this, [this, mode] {
            ShapeSlot (&ShapeEditor::SetMode)(mode);
            ApplyDetectAbilities();
        });
        return made;
    };
    const auto button = [this](const char* name, const char* caption, void (ShapeEditor::*edit)()) {
        auto* made = Named<QPushButton>(name, caption);
        connect(made, &QPushButton::clicked, this, [this, edit] { ShapeSlot(edit)(); });
        return made;
    };

    auto* group = Named<QGroupBox>("GroupArea", "Detect Area");
    auto* grid = new QGridLayout(group);
    grid->addWidget(areaMode_ = radio("RadioArea", "Detect Area/Line", Mode::AreasAndLines), 0, 0);
    grid->addWidget(selectAll_ = button("BtnAll", "All", &ShapeEditor::SelectAll), 0, 1);
    grid->addWidget(clear_ = button("BtnClear", "Clear", &ShapeEditor::ClearAreasAndLines), 0, 2);
    grid->addWidget(sizeMode_ = radio("RadioSize", "Size Filter", Mode::SizeFilter), 1, 0);
    grid->addWidget(clearSize_ = button("BtnClearSize", "Clear", &ShapeEditor::ClearSizeFilter), 1, 2);
    return group;
}

QLayout* DetectPanel::BuildSimulation() {
    reset_ = Named<QPushButton>("BtnReset", "Reset");
    simulate_ = Named<QPushButton>("BtnSim", "Simulation");
    simulate_->setCheckable(true);
    counts_ = Named<TStaticText>("LabelSimResult", "I:0 / O:0");
    QPalette red = counts_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    counts_->setPalette(red);
    connect(reset_, &QPushButton::clicked, this,
            [this] { tools_.liveFilter(record_->Channel)->ResetDetector(record_->Type); });
    connect(simulate_, &QPushButton::clicked, this, &DetectPanel::SetSimulating);
    flash_.setInterval(kFlashInterval);
    connect(&flash_, &QTimer::timeout, this, &DetectPanel::ShowTrialResult);

    auto* row = new QHBoxLayout;
    row->addWidget(simulate_);
    row->addWidget(reset_);
    row->addStretch();
    row->addWidget(counts_);
    row->addStretch();
    return row;
}

// A value that its control cannot show is stored as it is shown.
void DetectPanel::LoadDetectPanel(detect_info* record) {
    SetSimulating(false);
    record_ = record;
    shapes_.reset();
    if (record) {
        shapes_.emplace(*record);
        enable_->setChecked(record->Enable);
        sensitivity_->setValue(record->Sensitivity);
        interval_->setValue(record->Interval / kMillisecondsPerSecond);
    }
    ShowCounts();
    preview_.SetOSD(shapes_ ? shapes_->Overlay() : ShapeEditor::NoShapes());
    ApplyDetectAbilities();
}

void DetectPanel::ApplyDetectAbilities() {
    const DetectAbilities can = record_ && !isSimulating_ ? AbilitiesOf(record_->Type) : DetectAbilities{};
    const Mode mode = shapes_ ? shapes_->GetMode() : Mode::None;
    enable_->setEnabled(can.CanEnable);
    Enable(sensitivityRow_, can.HasSensitivity);
    Enable(intervalRow_, can.HasInterval);

    areaMode_->setEnabled(can.HasShapes());
    areaMode_->setChecked(mode == Mode::AreasAndLines);
    selectAll_->setEnabled(can.CanSelectAll() && mode == Mode::AreasAndLines);
    clear_->setEnabled(can.HasShapes() && mode == Mode::AreasAndLines);
    sizeMode_->setEnabled(can.HasSizeFilter);
    sizeMode_->setChecked(mode == Mode::SizeFilter);
    clearSize_->setEnabled(can.HasSizeFilter && mode == Mode::SizeFilter);
    preview_.setCursor(can.HasShapes() || can.HasSizeFilter ? Qt::CrossCursor : Qt::ArrowCursor);

    const bool runsHere = record_ && !record_->FromDevice;
    reset_->setEnabled(runsHere);
    simulate_->setEnabled(runsHere && record_->Type != DetectType::None);
}

void DetectPanel::ShowCounts() {
    const bool isCounting = record_ && record_->Type == DetectType::Counting;
    counts_->setText(isCounting && trial_ ? QString("I:%1 / O:%2").arg(trial_->countIn).arg(trial_->countOut)
                     : isCounting         ? "I:0 / O:0"
                                          : "EVENT");
    counts_->setVisible(isCounting && (isSimulating_ || !hasSimulated_));
}

void DetectPanel::SetSimulating(bool on) {
    if (std::exchange(isSimulating_, on) == on)
        return;
    busy_->setVisible(on);
    if (on) {
        QTimer::singleShot(kSimulationWarmUp, busy_, &QWidget::hide);
        StartTrial();
    } else {
        EndTrial();
    }
    // The edits start afresh, in the kind's first mode.
    if (!on && record_) {
        shapes_.emplace(*record_);
        preview_.SetOSD(shapes_->Overlay());
    }
    hasSimulated_ = true;
    simulate_->setChecked(on);
    ShowCounts();
    ApplyDetectAbilities();
    emit SimulatingChanged(on);
}

void DetectPanel::StartTrial() {
    Trial trial{.filter = tools_.liveFilter(record_->Channel), .tried = {{record_->Type, *record_}}};
    trial.ownDetections = trial.filter->DetectSettings();
    trial.ownEvents = trial.filter->SetFrameCallback(nullptr);
    trial.filter->ApplyDetectSettings(trial.tried);
    trial_ = std::move(trial);
    flash_.start();
}

// Detections saved meanwhile stay.
void DetectPanel::EndTrial() {
    flash_.stop();
    if (!trial_)
        return;
    trial_->filter->SetFrameCallback(std::move(trial_->ownEvents));
    if (trial_->filter->DetectSettings() == trial_->tried)
        trial_->filter->ApplyDetectSettings(trial_->ownDetections);
    trial_.reset();
}

void DetectPanel::ShowTrialResult() {
    Trial& trial = *trial_;
    const auto now = std::chrono::steady_clock::now();
    while (const std::optional<Receive_Detect_State> verdict = trial.filter->PopDetectState()) {
        if (verdict->Type != record_->Type)
            continue;
        if (verdict->Detected && !trial.isFiring)
            trial.firedAt = now;
        trial.isFiring = verdict->Detected;
        trial.countIn = std::max(verdict->CountIn, 0);
        trial.countOut = std::max(verdict->CountOut, 0);
    }
    if (record_->Type == DetectType::Counting)
        return ShowCounts();
    const bool blinks = trial.isFiring || (trial.firedAt && now - *trial.firedAt < kEventAfterglow);
    counts_->setVisible(blinks && counts_->isHidden());
}

}  // namespace kelvo
