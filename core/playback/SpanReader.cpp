#include "core/playback/SpanReader.h"

#include <ranges>

#include "core/foundation/Translator.h"

namespace kelvo {

SpanReader::SpanReader(RecordingSource& source, const RecordSpan& span, std::stop_token stop)
    : span_(span), stop_(std::move(stop)), cursor_(source.OpenCursor(span.channel)) {
    if (!cursor_) {
        outcome_ = RecordingsUnavailable();
        return;
    }
    cursor_->Seek(span.start, ReadMode::AllFrames);
    ReadLeadIn();
}

FramePtr SpanReader::Next() {
    if (leadIn_.empty())
        return Read();
    FramePtr frame = std::move(leadIn_.front());
    leadIn_.pop_front();
    return frame;
}

// Keeps the GOP of the span's first picture, with the sound that its key frame falls into, and nothing
// when the span has no picture.
void SpanReader::ReadLeadIn() {
    while (const FramePtr frame = Read()) {
        if (frame->IsKey()) {
            const auto sound =
                std::ranges::find(leadIn_ | std::views::reverse, FrameType::Audio, &tagFrame::type);
            const FramePtr lastSound = sound.base() == leadIn_.begin() ? nullptr : *sound;
            std::erase_if(leadIn_, [](const FramePtr& held) { return held->type != FrameType::System; });
            if (lastSound)
                leadIn_.push_back(lastSound);
        }
        leadIn_.push_back(frame);
        if (frame->IsVideo() && frame->time >= span_.start)
            return;
    }
    leadIn_.clear();
}

// A picture beyond the end that is followed by one within it, as a B frame follows the frame that it
// is predicted from, goes too: the one within needs it.
FramePtr SpanReader::Read() {
    if (afterBeyond_)
        return std::exchange(afterBeyond_, nullptr);
    while (cursor_ && !stop_.stop_requested()) {
        const auto [kind, frame] = cursor_->Read();
        if (kind == ReadResult::Kind::Pending)
            continue;
        if (kind == ReadResult::Kind::Error)
            outcome_ = RecordingsUnavailable();
        if (kind != ReadResult::Kind::Frame)
            break;
        if (frame->IsVideo() && frame->time > span_.stop) {
            if (beyond_)
                break;
            beyond_ = frame;
            continue;
        }
        if (beyond_ && frame->IsVideo()) {
            afterBeyond_ = frame;
            return std::exchange(beyond_, nullptr);
        }
        const bool isSound = frame->type == FrameType::Audio && frame->time <= span_.stop;
        if (isSound || frame->IsVideo() || frame->type == FrameType::System)
            return frame;
    }
    cursor_.reset();
    return nullptr;
}

Status RecordingsUnavailable() {
    return Status::Failure(Translate("The recorder does not answer."));
}

}  // namespace kelvo
