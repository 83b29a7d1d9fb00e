#pragma once

#include "core/foundation/BackgroundWork.h"
#include "core/playback/SpanReader.h"
#include "core/video/filter/VornFilterObj.h"

namespace kelvo {

// Shows recordings between searches. Each call ends what runs on `work`. Use it on the GUI thread.
class PlayList_Thread {
public:
    // Comes on the GUI thread, unless something else has been started there.
    using OnEmpty = std::function<void()>;

    PlayList_Thread(RecordingSource& source, VornFilterObj& filter, BackgroundWork& work)
        : source_(source), filter_(filter), work_(work) {}

    // The first key frame of the span's start, as a still: the first at or after it, else the one before.
    void Preview(const RecordSpan& span, OnEmpty onEmpty);
    // In real time, without sound.
    void Play(const RecordSpan& span, OnEmpty onEmpty);
    void Blank();

private:
    void Show(const RecordSpan& span, bool playsOn, OnEmpty onEmpty);

    RecordingSource& source_;
    VornFilterObj& filter_;
    BackgroundWork& work_;
};

}  // namespace kelvo
