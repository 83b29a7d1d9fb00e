#include "core/playback/search/PlayList_Thread.h"

#include "core/playback/search/FilterFeeder.h"

namespace kelvo {
namespace {

constexpr int kRealTime = 1;

bool PushUpToKeyFrame(SpanReader& reader, VornFilterObj& filter) {
    while (const FramePtr frame = reader.Next()) {
        filter.PushFrame(frame);
        if (frame->IsKey())
            return true;
    }
    return false;
}

// The first key frame at or after `start`; when none follows, the last one before it.
bool PushStartingKeyFrame(SpanReader& reader, VornFilterObj& filter, FileTime start) {
    FramePtr earlier;
    while (const FramePtr frame = reader.Next()) {
        if (frame->IsKey() && frame->time >= start) {
            filter.PushFrame(frame);
            return true;
        }
        if (frame->IsKey()) {
            earlier = frame;
        } else if (frame->type == FrameType::System) {
            filter.PushFrame(frame);
            earlier.reset();  // of another stream
        }
    }
    return earlier && filter.PushFrame(earlier);
}

}  // namespace

void PlayList_Thread::Preview(const RecordSpan& span, OnEmpty onEmpty) {
    Show(span, false, std::move(onEmpty));
}

void PlayList_Thread::Play(const RecordSpan& span, OnEmpty onEmpty) {
    Show(span, true, std::move(onEmpty));
}

void PlayList_Thread::Show(const RecordSpan& span, bool playsOn, OnEmpty onEmpty) {
    work_.Supersede([this, span, playsOn, onEmpty = std::move(onEmpty)](const BackgroundWork::Task& task) {
        filter_.Stop();
        filter_.SetSpeed(kRealTime);
        SpanReader reader(source_, span, task.stop);
        if (!playsOn) {
            if (PushStartingKeyFrame(reader, filter_, span.start))
                filter_.StepFrame();
            else
                task.post(onEmpty);
        } else if (PushUpToKeyFrame(reader, filter_)) {
            filter_.Resume();
            FeedFilter(reader, filter_, task.stop, [] {});
            filter_.Stop();
        } else {
            task.post(onEmpty);
        }
    });
}

void PlayList_Thread::Blank() {
    work_.Supersede([this](const BackgroundWork::Task&) {
        filter_.Stop();
        filter_.Blank();
    });
}

}  // namespace kelvo
