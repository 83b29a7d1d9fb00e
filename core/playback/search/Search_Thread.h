#pragma once

#include "core/foundation/BackgroundWork.h"
#include "core/playback/SpanReader.h"
#include "core/playback/search/Findings.h"
#include "core/playback/search/MotionDecider.h"
#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// A search for motion or alarms in one span. It runs on `work` and shows its pictures through `filter`;
// nothing else may use those while it is searching. Use it on the GUI thread, where its signals arrive.
class Search_Thread : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Searching, Paused, Stopped, Complete };

    Search_Thread(RecordingSource& source, VornFilterObj& filter, BackgroundWork& work,
                  const MotionDecider& decider)
        : source_(source), filter_(filter), work_(work), decider_(decider) {}

    // These two begin with empty results. `blocks`, given in blocks of 4 x 4 picture pixels, are searched
    // in place of the areas of `settings`.
    void Start(const RecordSpan& span, const detect_info& settings,
               std::optional<AreaRect> blocks = std::nullopt);
    void FindAlarms(const RecordSpan& span);
    // Goes on with the picture after the last one searched.
    void Resume(const detect_info& settings, std::optional<AreaRect> blocks = std::nullopt);
    // A running search takes the new state once it has come to rest.
    void Pause() { Interrupt(State::Paused); }
    void Stop() { Interrupt(State::Stopped); }
    // Idle and without results, at once.
    void Reset();

    State GetState() const { return state_; }
    const RecordSpan& Span() const { return span_; }
    const std::vector<Finding>& Findings() const { return points_.empty() ? collector_.Sections() : points_; }
    const SectionCollector& Progress() const { return collector_; }

signals:
    void StateChanged();
    // Counters have grown, findings have been added or the last one has become longer.
    void Progressed();
    // The search has stopped because the recordings could not be read.
    void Failed(const QString& reason);

private:
    void Run(const RecordSpan& span, const detect_info& settings, const std::optional<AreaRect>& blocks,
             SectionCollector collector, const BackgroundWork::Task& task);
    void Interrupt(State state);
    void Finish(const Status& outcome, bool wasInterrupted);
    void SetState(State state);

    RecordingSource& source_;
    VornFilterObj& filter_;
    BackgroundWork& work_;
    const MotionDecider& decider_;

    State state_ = State::Idle;
    State stateAtRest_ = State::Stopped;
    RecordSpan span_;
    SectionCollector collector_;
    std::vector<Finding> points_;
};

}  // namespace kelvo
