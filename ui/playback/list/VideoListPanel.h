#pragma once

#include <QComboBox>
#include <QPointer>

#include "core/playback/calendar/PeriodCalendar.h"
#include "core/playback/list/VideoList.h"
#include "ui/playback/PlaybackDesk.h"
#include "ui/playback/list/RangeBars.h"
#include "ui/playback/list/VideoListPanes.h"
#include "ui/widgets/Controls.h"

namespace kelvo {

// The video list of the playback window: the bars that choose channel and range, and the panes that
// cover `videoArea` while it is open.
class VideoListPanel : public TPanel {
    Q_OBJECT

public:
    VideoListPanel(const PlaybackDesk& desk, const PeriodCalendar& periods, QWidget& videoArea,
                   QWidget* parent);

    void Open(int channel, int split);
    void Close();
    bool IsOpen() const { return list_ != nullptr; }
    int Channel() const { return channels_->currentIndex(); }
    void SetSplit(int split);

signals:
    // From the event loop, so the receiver may close the list.
    void PlayRequested(kelvo::FileTime time);

private:
    TStaticText* AddTimeText(const char* objectName);
    void ChooseChannel();
    void DrawRangeBar(const RecordPeriod& range, bool newHistory);
    void ShowRangeTimes(const RecordPeriod& range);
    void ShowHoverTime(std::optional<int> column);
    void ShowTime(TStaticText& text, FileTime time);
    void Zoom(int column, int steps);

    const PlaybackDesk& desk_;
    const PeriodCalendar& periods_;
    QWidget& videoArea_;
    OverviewBar* const overview_ = new OverviewBar(this);
    DetailBar* const detail_ = new DetailBar(this);
    QComboBox* const channels_ = Named<QComboBox>("ComboBoxVideoListCh", this);
    TStaticText* const beginText_;
    TStaticText* const endText_;
    TStaticText* const hoverText_;

    RecordPeriod range_;
    std::unique_ptr<VideoList> list_;
    QPointer<VideoListPanes> panes_;
};

}  // namespace kelvo
