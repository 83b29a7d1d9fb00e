#include "core/storage/search/SearchResult.h"

namespace kelvo::VornStorage {
namespace {

constexpr size_t kWholeGop = SIZE_MAX;
constexpr size_t kFirstFrame = 1;

// The later pieces of a GOP that was too large to be stored in one, and the end of an event that a crash
// left begun, which stands alone behind the last GOP.
bool StartsWithoutKeyFrame(const VornGOP& gop) {
    return !gop.empty() && !gop.front()->IsKey();
}

}  // namespace

SearchResult::SearchResult(std::shared_ptr<IndexSource> source, uint16_t channel, GopCursor::Files files,
                           std::optional<GopCursor::Range> trim)
    : cursor_(std::move(source), channel, std::move(files), trim), reader_(channel) {}

FramePtr SearchResult::ReadNextFrame() {
    if (direction_ == DirectionState::NotPositioned && !cursor_.SeekFirst())
        return nullptr;
    if (Turn(DirectionState::Frames) != DirectionState::Frames)
        ReadGOP(kWholeGop);
    return ReadForward(kWholeGop);
}

FramePtr SearchResult::ReadNextKeyFrame() {
    if (direction_ == DirectionState::NotPositioned && !cursor_.SeekFirst())
        return nullptr;
    if (Turn(DirectionState::KeyFrames) == DirectionState::NotPositioned)
        ReadGOP(kFirstFrame);
    return ReadForward(kFirstFrame);
}

FramePtr SearchResult::ReadPrevKeyFrame() {
    if (direction_ == DirectionState::NotPositioned && !cursor_.SeekLast())
        return nullptr;
    const auto readVideo = [this] {
        if (!cursor_.Current().gop.field.isSystem && ReadGOP(kFirstFrame) &&
            gop_.front()->type == FrameType::System)
            gop_.clear();
    };
    if (Turn(DirectionState::Backward) == DirectionState::NotPositioned)
        readVideo();
    while (gop_.empty() && cursor_.Previous())
        readVideo();
    return TakeFrame();
}

bool SearchResult::SeekTime(FileTime time) {
    if (!cursor_.SeekTime(time))
        return false;
    Turn(DirectionState::JustSought);
    systemFrame_.reset();
    systemPlace_.reset();
    return true;
}

FramePtr SearchResult::GetSystemFrame() {
    if (!systemFrame_ && (direction_ != DirectionState::NotPositioned || cursor_.SeekFirst()))
        LoadSystemFrame();
    return systemFrame_;
}

// Returns the direction before.
SearchResult::DirectionState SearchResult::Turn(DirectionState direction) {
    if (direction != direction_) {
        gop_.clear();
        if (direction == DirectionState::Backward || direction_ == DirectionState::Backward)
            systemFrameSent_ = false;
    }
    return std::exchange(direction_, direction);
}

FramePtr SearchResult::ReadForward(size_t framesPerGop) {
    while (gop_.empty() && cursor_.Next())
        ReadGOP(framesPerGop);
    return TakeFrame();
}

// Reads the current GOP, unless it is damaged, nothing describes it, or it lacks the key frame asked for.
bool SearchResult::ReadGOP(size_t frameCount) {
    const VornGOP gop = reader_.ReadGOP(cursor_.Current().gop, frameCount);
    if (IsSystemGOP(gop)) {
        systemPlace_ = cursor_.Current().gop;
        systemFrameSent_ = !NoteSystemFrame(gop.front());
    } else if (gop.empty() || (frameCount == kFirstFrame && StartsWithoutKeyFrame(gop)) ||
               !LoadSystemFrame()) {
        return false;
    }
    gop_.assign(gop.begin(), gop.end());
    return true;
}

bool SearchResult::LoadSystemFrame() {
    const std::optional<GopCursor::Place>& place = cursor_.Current().system;
    if (place && (place == systemPlace_ || LoadSystemFrameAt(*place)))
        return true;
    // The GOP's own is damaged. Streams seldom change, so a neighbour's is better than no picture.
    return systemFrame_ || std::ranges::any_of(cursor_.SystemGOPsNearby(),
                                               std::bind_front(&SearchResult::LoadSystemFrameAt, this));
}

bool SearchResult::LoadSystemFrameAt(const GopCursor::Place& place) {
    const VornGOP gop = reader_.ReadGOP(place, kFirstFrame);
    if (!IsSystemGOP(gop))
        return false;
    systemPlace_ = place;
    if (NoteSystemFrame(gop.front()))
        systemFrameSent_ = false;
    return true;
}

// Whether it describes another stream than the one known.
bool SearchResult::NoteSystemFrame(const FramePtr& frame) {
    if (systemFrame_ && std::ranges::equal(systemFrame_->Data(), frame->Data()))
        return false;
    systemFrame_ = frame;
    return true;
}

FramePtr SearchResult::TakeFrame() {
    if (gop_.empty())
        return nullptr;
    if (!std::exchange(systemFrameSent_, true))
        return systemFrame_;
    FramePtr frame = std::move(gop_.front());
    gop_.pop_front();
    return frame;
}

}  // namespace kelvo::VornStorage
