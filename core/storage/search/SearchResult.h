#pragma once

#include <deque>

#include "core/storage/search/GopReader.h"

namespace kelvo {
namespace VornStorage {

// A search covers the whole minutes of its range, or only the GOPs that start within it.
enum class Trim { No, ToRange };

// Reads one channel's recordings over all folders; StorageSystem::OpenSearch makes it. One thread at a time.
//
// The stream's system frame comes first after opening, a seek and a turn of direction, and whenever it
// changes; a changed one that is met while reading forward comes twice. Damaged and overwritten GOPs are
// skipped. A read gives null at the end, and the search stays at the last GOP in that direction.
class SearchResult {
public:
    SearchResult(std::shared_ptr<IndexSource> source, uint16_t channel, GopCursor::Files files,
                 std::optional<GopCursor::Range> trim);

    // After a seek or another kind of read, it begins at the start of the current GOP.
    FramePtr ReadNextFrame();
    // The first frame of the GOP after the current one; at first, of the first GOP.
    // This and the next pass over a GOP that begins with a predicted picture.
    FramePtr ReadNextKeyFrame();
    // The first frame of the video GOP before the current one; at first, of the last GOP.
    FramePtr ReadPrevKeyFrame();

    // To the last GOP of `time`'s minute that does not start later, else the next, else the last.
    // False when the channel has none.
    bool SeekTime(FileTime time);
    bool SeekToFrame(const tagFrame& frame) { return SeekTime(frame.time); }
    // The system frame in force at the position. Null when there is none.
    FramePtr GetSystemFrame();

private:
    enum class DirectionState { NotPositioned, Frames, KeyFrames, JustSought, Backward };

    DirectionState Turn(DirectionState direction);
    FramePtr ReadForward(size_t framesPerGop);
    bool ReadGOP(size_t frameCount);
    bool LoadSystemFrame();
    bool LoadSystemFrameAt(const GopCursor::Place& place);
    bool NoteSystemFrame(const FramePtr& frame);
    FramePtr TakeFrame();

    GopCursor cursor_;
    GopReader reader_;
    DirectionState direction_ = DirectionState::NotPositioned;
    std::deque<FramePtr> gop_;  // read, not yet handed out
    FramePtr systemFrame_;
    std::optional<GopCursor::Place> systemPlace_;
    bool systemFrameSent_ = false;
};

}  // namespace VornStorage

using VornStorage::SearchResult;
using VornStorage::Trim;

}  // namespace kelvo
