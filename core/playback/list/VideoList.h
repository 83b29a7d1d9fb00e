#pragma once

#include "core/playback/engine/PlayChannelThread.h"

namespace kelvo {

// One channel at different times: a range is cut into equal spans, and each pane shows the first key
// frame of its span. Use it on the GUI thread.
class VideoList : public QObject {
    Q_OBJECT

public:
    static constexpr int kLeastSplit = 2;
    static constexpr int kMaxPanes = 16;

    VideoList(RecordingSource& source, ProcThread& pool);

    const std::shared_ptr<VornFilterObj>& Filter(int pane) const { return panes_.at(pane)->Filter(); }

    // Blanks the panes and forgets the history.
    void SetVideoListChannel(int channel, const PrivacyMasks& masks);
    // 2 to 4 panes in a row. Fills them again.
    void SetSplit(int split);
    int Split() const { return split_; }
    void FillVideoList(const RecordPeriod& range, bool newHistory);
    FileTime PaneStart(int pane) const { return range_->start + PaneSpan() * pane; }

    // Asks for the pane's span, or for normal play once that is short. A black pane is chosen too: its
    // recording may begin after the stretch that was read for its picture.
    void Choose(int pane);
    // Asks for the range before the last choice.
    void Back();

signals:
    // The owner answers with FillVideoList.
    void RangeRequested(const kelvo::RecordPeriod& range);
    void PlayRequested(kelvo::FileTime time);

private:
    int PaneCount() const { return split_ * split_; }
    Ticks PaneSpan() const { return (range_->stop - range_->start) / PaneCount(); }
    void BlankPanes();

    std::vector<std::unique_ptr<PlayChannelThread>> panes_;
    int split_ = kLeastSplit;
    std::optional<RecordPeriod> range_;
    std::vector<RecordPeriod> history_;
};

}  // namespace kelvo
