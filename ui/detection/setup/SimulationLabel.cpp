#include "ui/detection/setup/SimulationLabel.h"

#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

constexpr auto kFlashPhase = std::chrono::milliseconds(300);
constexpr auto kShortestFlashing = std::chrono::milliseconds(1500);

}  // namespace

SimulationLabel::SimulationLabel() {
    setAlignment(Qt::AlignCenter);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, Qt::red);
    setPalette(red);
    connect(&timer_, &QTimer::timeout, this, &SimulationLabel::Flash);
    SetRunning(true);
}

void SimulationLabel::Watch(DetectType type) {
    type_ = type;
    isEventActive_ = false;
    flashesOwed_ = countIn_ = countOut_ = 0;
    clear();
}

void SimulationLabel::SetRunning(bool running) {
    running ? timer_.start(kFlashPhase) : timer_.stop();
}

void SimulationLabel::Take(const EventReport& report) {
    const ChannelEvent& event = report.event;
    const bool isOurs = event.kind == EventKind::Motion
                            ? type_ == DetectType::NormalMotion
                            : event.kind == EventKind::Detection && DetectType(event.detail) == type_;
    if (!isOurs)
        return;
    if (!std::exchange(isEventActive_, event.on) && event.on)
        flashesOwed_ = int(kShortestFlashing / kFlashPhase);
    countIn_ = std::max(report.countIn, 0);
    countOut_ = std::max(report.countOut, 0);
}

void SimulationLabel::Flash() {
    if (type_ == DetectType::Counting)
        return setText(QString("I:%1 / O:%2").arg(countIn_).arg(countOut_));
    const bool flashes = isEventActive_ || flashesOwed_ > 0;
    flashesOwed_ = std::max(flashesOwed_ - 1, 0);
    setText(flashes && text().isEmpty() ? Translate("EVENT") : QString());
}

}  // namespace kelvo
