#include "ui/playback/search/SearchControls.h"

#include "core/playback/search/AreaEditor.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kRefreshMilliseconds[] = {10,  30,   60,   100,  150,  200,  300,  400,  500,  600,
                                        800, 1000, 1200, 1400, 1600, 1800, 2000, 2500, 3000, 5000};
constexpr int kUsualRefresh = 10;
constexpr int kUsualInterval = 3;
constexpr int kLongestInterval = 600;

QHBoxLayout* Row(const QWidgetList& controls) {
    auto* row = new QHBoxLayout;
    for (QWidget* control : controls)
        row->addWidget(control);
    return row;
}

}  // namespace

SearchControls::SearchControls(const Features& features, QWidget* parent)
    : QGroupBox(parent),
      decider_(MotionDecider::Of(features.motionSearch)),
      showsMilliseconds_(features.motionSearch == MotionSearchStyle::BlockRectangle) {
    setObjectName("ControlBox");
    motion_->setChecked(true);
    type_->addItem(DetectTypeName(DetectType::NormalMotion), int(DetectType::NormalMotion));
    sensitivity_->setRange(decider_.lowest, decider_.highest);
    sensitivity_->setPageStep(1);
    frequency_->setRange(0, std::size(kRefreshMilliseconds) - 1);
    frequency_->setPageStep(1);
    interval_->setRange(0, kLongestInterval);
    interval_->setValue(kUsualInterval);
    SetHint(all_, "All");
    SetHint(clear_, "Clear");
    LayOut(features);

    connect(alarms_, &QRadioButton::toggled, this, &SearchControls::ModeChanged);
    connect(type_, &QComboBox::currentIndexChanged, this, &SearchControls::ModeChanged);
    connect(sensitivity_, &QSlider::valueChanged, this, &SearchControls::ShowBarValues);
    connect(frequency_, &QSlider::valueChanged, this, &SearchControls::ShowBarValues);
    connect(frequency_, &QSlider::valueChanged, this, &SearchControls::RefreshIntervalChanged);
    connect(all_, &QPushButton::clicked, this, &SearchControls::AllClicked);
    connect(clear_, &QPushButton::clicked, this, &SearchControls::ClearClicked);
}

void SearchControls::LayOut(const Features& features) {
    enum { kModesRow, kTypeRow, kSensitivityRow, kIntervalRow };
    const auto [left, right] = decider_.highestIsFinest ? std::pair("Low", "High") : std::pair("High", "Low");
    auto* form = new QFormLayout(this);
    form->addRow(Row({motion_, alarms_}));
    form->addRow(new TLabel("Search Mode"), type_);
    form->addRow(new TLabel("Sensitivity"),
                 Row({new TLabel(left), sensitivity_, new TLabel(right), sensitivityText_}));
    form->addRow(new TLabel("Interval"), Row({interval_, new TLabel("sec"), new ButtonBay({all_, clear_})}));
    form->addRow(new TLabel("Refresh Freq."), frequency_);
    sensitivityText_->setFixedWidth(fontMetrics().horizontalAdvance("000"));

    const bool hasTypes = features.motionSearch != MotionSearchStyle::BlockRectangle;
    form->setRowVisible(kModesRow, features.alarmSearch);
    form->setRowVisible(kTypeRow, hasTypes);
    form->setRowVisible(kIntervalRow, hasTypes);
    // An alarm search has no sensitivity.
    connect(alarms_, &QRadioButton::toggled, this,
            [form](bool seeksAlarms) { form->setRowVisible(kSensitivityRow, !seeksAlarms); });
}

void SearchControls::ResetBars() {
    sensitivity_->setValue(decider_.initial);
    frequency_->setValue(kUsualRefresh);
}

void SearchControls::Allow(bool changeOfMode, bool changeOfDetails, bool changeOfRefresh) {
    for (QWidget* control : QWidgetList{motion_, alarms_, type_})
        control->setEnabled(changeOfMode);
    frequency_->setEnabled(changeOfRefresh);
    const DetectTraits traits =
        DetectTraits::Of(changeOfDetails && !SeeksAlarms() ? Type() : DetectType::None);
    sensitivity_->setEnabled(traits.hasSensitivity);
    interval_->setEnabled(traits.hasInterval);
    all_->setEnabled(traits.areaCount > 0);
    clear_->setEnabled(traits.areaCount + traits.lineCount > 0);
}

detect_info SearchControls::Completed(detect_info shapes) const {
    shapes.Sensitivity = sensitivity_->value();
    shapes.Interval = int(interval_->value() * 1s / 1ms);
    return shapes;
}

std::chrono::milliseconds SearchControls::RefreshInterval() const {
    return kRefreshMilliseconds[frequency_->value()] * 1ms;
}

void SearchControls::ShowBarValues() {
    sensitivityText_->setNum(sensitivity_->value());
    sensitivity_->setToolTip(sensitivityText_->text());
    frequency_->setToolTip(showsMilliseconds_ ? QString("%1ms").arg(RefreshInterval().count())
                                              : QString("%1 s").arg(double(RefreshInterval() / 1.0s)));
}

}  // namespace kelvo
