#pragma once

#include "core/analytics/DetectorSet.h"
#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// Runs the detectors for a filter object, and turns their verdicts into alarms, overlays and
// counting events: filter.SetAnalyzer(std::make_unique<DetectorAnalyzer>(clock, tuning, purpose)).
class DetectorAnalyzer : public PictureAnalyzer {
public:
    // Whether an alarm's start and end leave as event frames, as a camera's detections do; counts
    // always do.
    enum class AlarmEvents { Kept, Sent };

    // A search has a pace of its own, and learns a scene in next to no time.
    DetectorAnalyzer(const Clock& clock, DetectorTuning tuning, VornFilterObj::Purpose purpose,
                     AlarmEvents alarmEvents = AlarmEvents::Kept);

    std::optional<std::chrono::milliseconds> Interval() const override { return interval_; }
    void Configure(const DetectionMap& settings, QSize pictureSize) override;
    AnalysisResult Analyse(const Picture& picture, FileTime time) override;

    void ResetTimes() override;
    // Counts start from zero.
    void ResetDetector(DetectType type) override;
    void ResetAlarms() override;

private:
    void Handle(const Receive_Detect_State& verdict, FileTime time, AnalysisResult& result);
    void HoldAlarm(const Receive_Detect_State& verdict, FileTime time, AnalysisResult& result);
    void ShowShapes(const Receive_Detect_State& verdict, OSDParam& overlay) const;
    void DropAlarms();

    const std::chrono::milliseconds interval_;
    const AlarmEvents alarmEvents_;
    DetectorSet detectors_;
    QSize pictureSize_;
    std::map<DetectType, FileTime> alarms_;  // that are on, with their latest detection
    std::vector<DetectType> endsDue_;        // of alarms that were dropped while on
    std::map<DetectType, bool> shapesShown_;
};

}  // namespace kelvo
