#include "core/playback/list/VideoList.h"

namespace kelvo {
namespace {

constexpr int kLargestSplit = 4;
constexpr Ticks kLongestRead = 30s;
constexpr Ticks kPlayLeadIn = 3s;

}  // namespace

VideoList::VideoList(RecordingSource& source, ProcThread& pool) {
    for (int pane = 0; pane < kMaxPanes; ++pane)
        panes_.push_back(std::make_unique<PlayChannelThread>(source, 0, pool));
}

void VideoList::SetVideoListChannel(int channel, const PrivacyMasks& masks) {
    range_.reset();
    history_.clear();
    BlankPanes();
    for (const auto& pane : panes_) {
        pane->SetChannel(channel);
        pane->Filter()->SetMaskRegions(masks);
    }
}

void VideoList::SetSplit(int split) {
    split_ = std::clamp(split, kLeastSplit, kLargestSplit);
    if (range_)
        FillVideoList(*range_, false);
}

void VideoList::FillVideoList(const RecordPeriod& range, bool newHistory) {
    range_ = range;
    if (newHistory)
        history_ = {range};
    BlankPanes();
    for (int pane = 0; pane < PaneCount(); ++pane) {
        panes_[pane]->ShowStill(PaneStart(pane), PaneStart(pane) + std::min(PaneSpan(), kLongestRead),
                                PlayChannelThread::IfNothing::Blank);
    }
}

void VideoList::BlankPanes() {
    for (const auto& pane : panes_) {
        pane->Stop();
        pane->Filter()->Blank();
    }
}

void VideoList::Choose(int pane) {
    if (!range_ || pane >= PaneCount())
        return;
    if (PaneSpan() < std::chrono::seconds(PaneCount())) {
        emit PlayRequested(PaneStart(pane) - kPlayLeadIn);
        return;
    }
    const RecordPeriod span{PaneStart(pane), PaneStart(pane + 1)};
    history_.push_back(span);
    emit RangeRequested(span);
}

void VideoList::Back() {
    if (!history_.empty())
        history_.pop_back();
    if (!history_.empty())
        emit RangeRequested(RecordPeriod(history_.back()));
}

}  // namespace kelvo
