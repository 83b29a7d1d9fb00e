#include "core/playback/search/Search_Thread.h"

#include <QDeadlineTimer>

#include "core/playback/search/FilterFeeder.h"

namespace kelvo {
namespace {

constexpr auto kReportInterval = 100ms;
// A decider needs the pictures before the first one that it is to judge.
constexpr auto kRunUp = 1s;
constexpr int kUnpaced = 0;

}  // namespace

void Search_Thread::Start(const RecordSpan& span, const detect_info& settings,
                          std::optional<AreaRect> blocks) {
    Reset();
    span_ = span;
    collector_.CountFrom(span.start);
    Resume(settings, blocks);
}

void Search_Thread::Resume(const detect_info& settings, std::optional<AreaRect> blocks) {
    collector_.CountFrom(collector_.Position());
    const RecordSpan rest{span_.channel, collector_.Position() - kRunUp, span_.stop};
    work_.Supersede([this, rest, settings, blocks, collector = collector_](const BackgroundWork::Task& task) {
        Run(rest, settings, blocks, collector, task);
    });
    SetState(State::Searching);
}

void Search_Thread::Run(const RecordSpan& span, const detect_info& settings,
                        const std::optional<AreaRect>& blocks, SectionCollector collector,
                        const BackgroundWork::Task& task) {
    filter_.Stop();
    filter_.SetAnalyzer(decider_.make(settings.Sensitivity, blocks));
    filter_.ApplyDetectSettings({{settings.Type, settings}});
    filter_.SetSpeed(kUnpaced);
    filter_.Resume();

    QDeadlineTimer nextReport(kReportInterval);
    const auto report = [&] {
        task.post([this, collector] {
            collector_ = collector;
            emit Progressed();
        });
        nextReport.setRemainingTime(kReportInterval);
    };
    SpanReader reader(source_, span, task.stop);
    FeedFilter(reader, filter_, task.stop, [&] {
        while (const auto verdict = filter_.PopDetectState())
            collector.Add(verdict->Frame->time, verdict->Frame->IsKey(), verdict->Detected);
        if (nextReport.hasExpired())
            report();
    });
    filter_.Stop();
    filter_.SetFastMode(false);
    report();
    task.post([this, outcome = reader.Outcome(), wasInterrupted = task.stop.stop_requested()] {
        Finish(outcome, wasInterrupted);
    });
}

void Search_Thread::FindAlarms(const RecordSpan& span) {
    Reset();
    span_ = span;
    work_.Supersede([this, span](const BackgroundWork::Task& task) {
        const auto alarms = source_.Events(span.channel, span.start, span.stop, FrameType::Alarm);
        task.post([this, alarms] {
            for (const RecordEvent& alarm : alarms.value_or(std::vector<RecordEvent>()))
                points_.push_back(Finding::Point(alarm.time));
            emit Progressed();
            Finish(alarms ? Status::Ok() : RecordingsUnavailable(), false);
        });
    });
    SetState(State::Searching);
}

void Search_Thread::Interrupt(State state) {
    if (state_ == State::Searching) {
        stateAtRest_ = state;
        work_.RequestStop();
    } else if (state_ == State::Paused) {
        SetState(state);
    }
}

void Search_Thread::Finish(const Status& outcome, bool wasInterrupted) {
    SetState(!outcome ? State::Stopped : wasInterrupted ? stateAtRest_ : State::Complete);
    if (!outcome)
        emit Failed(outcome.Message());
}

void Search_Thread::Reset() {
    work_.Cancel();
    collector_ = {};
    points_.clear();
    emit Progressed();
    SetState(State::Idle);
}

void Search_Thread::SetState(State state) {
    if (std::exchange(state_, state) != state)
        emit StateChanged();
}

}  // namespace kelvo
