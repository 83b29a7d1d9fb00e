#include "core/storage/search/EventFrames.h"

#include "core/foundation/StreamInfo.h"

namespace kelvo::VornStorage {
namespace {

// Adds a picture. Returns whether it is the one asked for.
bool Add(VornGOP& frames, const FramePtr& frame, VideoCodec codec, FileTime time) {
    if (codec == VideoCodec::MotionJpeg) {
        if (frame->IsKey() && frame->time >= time)
            frames = {frame};
        return !frames.empty();
    }
    if (frame->IsKey()) {
        frames = {frame};
        return false;
    }
    if (!frames.empty())
        frames.push_back(frame);
    return !frames.empty() && frame->time >= time;
}

bool IsKnown(VideoCodec codec) {
    return codec == VideoCodec::MotionJpeg || codec == VideoCodec::Mpeg4 || codec == VideoCodec::H264;
}

}  // namespace

std::optional<EventFrames> ReadEventFrames(SearchResult& search, FileTime time) {
    // A seek never leaves its minute backwards, and the GOP that holds `time` may have begun before it.
    search.SeekTime(time);
    search.ReadPrevKeyFrame();

    EventFrames found;
    while (const FramePtr frame = search.ReadNextFrame()) {
        if (!frame->IsVideo())
            continue;
        if (found.systemFrame != search.GetSystemFrame())
            found = {search.GetSystemFrame()};
        const std::optional<StreamInfo> stream = StreamInfo::From(*found.systemFrame);
        if (stream && IsKnown(stream->codec) && Add(found.frames, frame, stream->codec, time))
            break;
    }
    if (found.frames.empty() || found.frames.back()->time < time - kEventTolerance)
        return std::nullopt;
    return found;
}

}  // namespace kelvo::VornStorage
