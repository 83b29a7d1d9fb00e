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
        if (!PushUpToKeyFrame(reader, filter_)) {
            task.post(onEmpty);
        } else if (playsOn) {
            filter_.Resume();
            FeedFilter(reader, filter_, task.stop, [] {});
            filter_.Stop();
        } else {
            filter_.StepFrame();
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
