#pragma once

#include <atomic>
#include <memory>

#include "core/video/filter/PictureAnalyzer.h"

namespace kelvo {

// Decides which pictures a filter object's analyzer sees, and keeps its settings in step with the
// picture size. Not thread-safe, except for IsRunning.
class AnalysisStep {
public:
    // In detect mode the verdicts of each analysis are repeated for the pictures up to the next.
    explicit AnalysisStep(bool detectMode) : detectMode_(detectMode), active_(detectMode) {}

    void SetAnalyzer(std::unique_ptr<PictureAnalyzer> analyzer);
    void SetActive(bool active);
    bool IsRunning() const { return running_; }

    // On the reference grid. Any settings switch the step on, none switch it off.
    void SetSettings(DetectionMap settings);
    const DetectionMap& Settings() const { return settings_; }

    void ResetDetector(DetectType type);
    void ResetAlarms();

    AnalysisResult Run(const Picture& picture, const FramePtr& frame);

private:
    void StartOver();
    bool IsDue(FileTime time) const;
    AnalysisResult Analyse(const Picture& picture, FileTime time);

    const bool detectMode_;
    bool active_;
    std::atomic<bool> running_ = false;
    bool endsDue_ = false;  // of alarms dropped as the last detection went
    std::unique_ptr<PictureAnalyzer> analyzer_;
    DetectionMap settings_;
    QSize configuredSize_;
    std::optional<FileTime> lastAnalysisTime_;
    std::vector<Receive_Detect_State> lastVerdicts_;
};

}  // namespace kelvo
