#include "core/video/filter/DetectorAnalyzer.h"

#include "core/optolink/EventFrames.h"

namespace kelvo {
namespace {

using Purpose = VornFilterObj::Purpose;

constexpr auto kSearchInterval = 100ms;
constexpr auto kSearchBackgroundTime = 100ms;
constexpr auto kAlarmHold = 1s;

DetectorTuning TuningFor(Purpose purpose, DetectorTuning tuning) {
    if (purpose == Purpose::Search)
        tuning.BuildBG_Time = kSearchBackgroundTime;
    return tuning;
}

rect_info OnReferenceGrid(rect_info shape, QSize picture) {
    const auto convert = [picture](int& x, int& y) {
        x = x * kReferenceWidth / picture.width();
        y = y * kReferenceHeight / picture.height();
    };
    convert(shape.Rect.Left, shape.Rect.Top);
    convert(shape.Rect.Right, shape.Rect.Bottom);
    for (AreaPoint& point : shape.Points)
        convert(point.x, point.y);
    return shape;
}

}  // namespace

DetectorAnalyzer::DetectorAnalyzer(const Clock& clock, DetectorTuning tuning, Purpose purpose,
                                   AlarmEvents alarmEvents)
    : interval_(purpose == Purpose::Search ? kSearchInterval : std::max(tuning.Detect_Interval, 1ms)),
      alarmEvents_(alarmEvents),
      detectors_(clock, TuningFor(purpose, tuning)) {}

void DetectorAnalyzer::Configure(const DetectionMap& settings, QSize pictureSize) {
    detectors_.Configure(settings, pictureSize);
    pictureSize_ = pictureSize;
    DropAlarms();
}

AnalysisResult DetectorAnalyzer::Analyse(const Picture& picture, FileTime time) {
    AnalysisResult result;
    for (const DetectType kind : std::exchange(endsDue_, {}))
        result.events.push_back(optolink::DetectionFrame(time, kind, false, {}));
    for (const auto [state, isVerdict] : detectors_.Run(picture, time)) {
        if (state->Type == DetectType::Counting)
            result.overlay.counterText = OSDParam::CounterText(state->CountIn, state->CountOut);
        if (isVerdict)
            Handle(*state, time, result);
    }
    return result;
}

void DetectorAnalyzer::ResetTimes() {
    detectors_.RelearnAll();
    DropAlarms();
}

void DetectorAnalyzer::ResetDetector(DetectType type) {
    detectors_.Restart(type);
}

void DetectorAnalyzer::ResetAlarms() {
    for (const auto& [kind, time] : alarms_)
        detectors_.Relearn(kind);
    DropAlarms();
}

// An alarm that was started and is dropped still ends, with the next picture.
void DetectorAnalyzer::DropAlarms() {
    for (const auto& [kind, time] : std::exchange(alarms_, {})) {
        if (alarmEvents_ == AlarmEvents::Sent)
            endsDue_.push_back(kind);
    }
}

void DetectorAnalyzer::Handle(const Receive_Detect_State& verdict, FileTime time, AnalysisResult& result) {
    result.states.push_back(verdict);
    if (verdict.Type != DetectType::Counting && verdict.Type != DetectType::ObjectTracking) {
        HoldAlarm(verdict, time, result);
        return;
    }
    const bool wasShown = std::exchange(shapesShown_[verdict.Type], verdict.Detected);
    if (!verdict.Detected && !wasShown)
        return;
    ShowShapes(verdict, result.overlay);
    if (verdict.Type == DetectType::Counting) {
        if (auto event = optolink::CountingFrame(time, verdict.Detected, verdict.CountIn, verdict.CountOut))
            result.events.push_back(std::move(event));
    }
}

// The hold runs from the picture's time, since the verdict's may be dated back by more than the hold.
// A started alarm tells where it fired first.
void DetectorAnalyzer::HoldAlarm(const Receive_Detect_State& verdict, FileTime time, AnalysisResult& result) {
    const bool sends = alarmEvents_ == AlarmEvents::Sent;
    const auto alarm = alarms_.find(verdict.Type);
    if (verdict.Detected) {
        if (alarm == alarms_.end() && sends) {
            const AreaRect object = verdict.Rects.empty()
                                        ? AreaRect()
                                        : OnReferenceGrid(verdict.Rects.front(), pictureSize_).Rect;
            result.events.push_back(optolink::DetectionFrame(time, verdict.Type, true, object));
        }
        alarms_[verdict.Type] = time;
    } else if (alarm != alarms_.end() && time - alarm->second >= kAlarmHold) {
        alarms_.erase(alarm);
        result.overlay.text = QString();
        if (sends)
            result.events.push_back(optolink::DetectionFrame(time, verdict.Type, false, {}));
    }
}

// Without a detection this erases the shapes shown before. Counting and tracking share the zones.
void DetectorAnalyzer::ShowShapes(const Receive_Detect_State& verdict, OSDParam& overlay) const {
    if (!overlay.zones)
        overlay.zones.emplace();
    if (!verdict.Detected)
        return;
    for (const rect_info& shape : verdict.Rects)
        overlay.zones->push_back(OnReferenceGrid(shape, pictureSize_));
}

}  // namespace kelvo
