#pragma once

#include "core/playback/search/PlayList_Thread.h"
#include "core/playback/search/Search_Thread.h"
#include "ui/playback/ChannelButtons.h"
#include "ui/playback/search/ResultList.h"
#include "ui/playback/search/SearchControls.h"
#include "ui/playback/search/SearchResultSaver.h"
#include "ui/playback/search/SearchTimePanel.h"
#include "ui/playback/search/SearchViewer.h"

namespace kelvo {

// Searches one channel's recordings for motion or alarms, and plays and saves what it finds.
// The site's Features say how. Each showing starts afresh; closing ends all work.
class TSmartSearch : public QWidget {
    Q_OBJECT

public:
    TSmartSearch(Site& site, ProcThread& pool, const QString& programFolder, QWidget* parent = nullptr);

    // Where the next showing begins.
    void SetSource(int channel, FileTime time);
    void SetKeepAspect(bool keep) { viewer_->SetKeepAspect(keep); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LayOut();
    QLayout* CounterRow();
    void ConnectChoices();
    void ConnectSearch();

    void SelectChannel(int channel);
    void ReloadChannel();
    void ShowChannel(const PeriodCalendar& calendar);
    void Preview(const RecordSpan& span, bool rewindsIfEmpty = false);
    void WarnOfNoVideo(Text warning);

    void Start();
    void Resume();
    bool CheckAreas();
    void ShowState();
    void ShowProgress();
    void ShowTime(FileTime time);
    void UpdateControls();

    RecordSpan SpanOf(int row) const;
    void PlayResult(int row);
    void SaveResults();

    Site& site_;
    int channel_ = 0;
    // A found line plays. Until the channel is loaded again or the search moves on, the search cannot
    // be started or tuned.
    bool isPlaying_ = false;
    std::optional<FileTime> sourceTime_;
    const AreaEditor::Style areaStyle_;
    const std::shared_ptr<VornFilterObj> filter_;

    SearchViewer* const viewer_;
    SearchControls* const controls_;
    ChannelButtons* const channels_ = Named<ChannelButtons>("ChRectPanel", site_.ChannelCount());
    SearchTimePanel* const times_ = new SearchTimePanel;
    ResultList* const results_ = new ResultList;
    TStaticText* const status_ = Named<TStaticText>("Panel3");
    TStaticText* const timeText_ = Named<TStaticText>("TextTime");
    TStaticText* const channelText_ = Named<TStaticText>("TextCh");
    TStaticText* const checkedText_ = Named<TStaticText>("TextFrame");
    TStaticText* const foundText_ = Named<TStaticText>("TextFinded");
    TFlatBitBtn* const start_ = Named<TFlatBitBtn>("BitBtnStart", "Start");
    TFlatBitBtn* const resume_ = Named<TFlatBitBtn>("BitBtnStart2", "Start2");
    TFlatBitBtn* const initial_ = Named<TFlatBitBtn>("BitBtnInitial", "Initial");
    TFlatBitBtn* const pause_ = Named<TFlatBitBtn>("BitBtnPause", "Pause");
    TFlatBitBtn* const stop_ = Named<TFlatBitBtn>("BitBtnStop", "Stop");
    TFlatBitBtn* const save_ = Named<TFlatBitBtn>("BitBtnSave", "Save");
    TFlatBitBtn* const close_ = Named<TFlatBitBtn>("BitBtnClose", "Close");

    SearchResultSaver saver_;
    Search_Thread search_;
    PlayList_Thread player_;
    BackgroundWork videoWork_;  // shared by the two above
    BackgroundWork calendarWork_;
};

}  // namespace kelvo
