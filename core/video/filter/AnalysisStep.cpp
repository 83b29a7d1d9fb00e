#include "core/video/filter/AnalysisStep.h"

#include "core/video/filter/DetectGeometry.h"

namespace kelvo {

void AnalysisStep::SetAnalyzer(std::unique_ptr<PictureAnalyzer> analyzer) {
    analyzer_ = std::move(analyzer);
    endsDue_ = false;
    SetActive(active_);
    StartOver();
}

void AnalysisStep::SetActive(bool active) {
    active_ = active;
    running_ = active && analyzer_;
}

void AnalysisStep::SetSettings(DetectionMap settings) {
    // With no detection left the step stops, but the alarms that were on must still end: the
    // analyzer lets them go now, and the next picture carries their ends.
    endsDue_ = running_ && settings.empty() && configuredSize_.isValid();
    if (endsDue_)
        analyzer_->Configure({}, configuredSize_);
    settings_ = std::move(settings);
    SetActive(!settings_.empty());
    StartOver();
}

void AnalysisStep::ResetDetector(DetectType type) {
    if (analyzer_)
        analyzer_->ResetDetector(type);
}

void AnalysisStep::ResetAlarms() {
    if (analyzer_)
        analyzer_->ResetAlarms();
    lastAnalysisTime_.reset();
}

AnalysisResult AnalysisStep::Run(const Picture& picture, const FramePtr& frame) {
    if (!running_) {
        if (!std::exchange(endsDue_, false))
            return {};
        return {.events = analyzer_->Analyse(picture, frame->time).events};
    }
    if (picture.Size() != configuredSize_) {
        StartOver();
        configuredSize_ = picture.Size();
        analyzer_->Configure(ScaleDetections(settings_, configuredSize_), configuredSize_);
    }
    if (lastAnalysisTime_ && frame->time < *lastAnalysisTime_) {
        lastAnalysisTime_.reset();
        analyzer_->ResetTimes();
    }
    AnalysisResult result =
        IsDue(frame->time) ? Analyse(picture, frame->time) : AnalysisResult{.states = lastVerdicts_};
    for (Receive_Detect_State& state : result.states)
        state.Frame = frame;
    return result;
}

void AnalysisStep::StartOver() {
    configuredSize_ = {};
    lastAnalysisTime_.reset();
    lastVerdicts_.clear();
}

bool AnalysisStep::IsDue(FileTime time) const {
    const auto interval = analyzer_->Interval();
    return !interval || !lastAnalysisTime_ ||
           std::chrono::floor<std::chrono::milliseconds>(time - *lastAnalysisTime_) > *interval;
}

AnalysisResult AnalysisStep::Analyse(const Picture& picture, FileTime time) {
    lastAnalysisTime_ = time;
    AnalysisResult result = analyzer_->Analyse(picture, time);
    if (detectMode_)
        lastVerdicts_ = result.states;
    return result;
}

}  // namespace kelvo
