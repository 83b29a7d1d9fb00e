#pragma once

#include <QCheckBox>

#include "ui/playback/ChannelButtons.h"
#include "ui/playback/calendar/TimeSelector.h"
#include "ui/playback/events/TEventListBoxForm.h"
#include "ui/playback/list/VideoListPanel.h"
#include "ui/playback/window/PictureExport.h"
#include "ui/playback/window/PlayPanes.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {

class TAviForm;
class TFormImgEnhance;
class TSmartSearch;

// The playback window of every program; the site's Features say what it offers. One is made for each
// opening, and starts on the first channel at its latest recorded minute.
class TPlayBack : public QWidget {
    Q_OBJECT

public:
    explicit TPlayBack(PlaybackDesk& desk);

    PlayManager& Manager() { return manager_; }
    // Reads the recorded periods again.
    void Refresh();

signals:
    // For windows that only some programs have.
    void CardPlayerRequested(int channel);
    void VideoFoldersRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TFlatBitBtn* AddButton(QWidget* parent, const char* objectName, Text hint, std::function<void()> action);
    QCheckBox* AddBox(const char* objectName, const QString& caption, bool checked,
                      std::function<void(bool)> action);
    void AddSideButtons();
    void AddBottomButtons();
    void AddBoxes();
    void ConnectParts();
    void UpdateControls();

    void ShowCalendar();
    void FollowPlay();
    void ChooseSplit(int split);
    void SetAsync(bool async);
    void ShowEventList(bool show);
    void ListEvents();
    void ToggleVideoList();
    void PlayFromVideoList(FileTime time);
    void OpenSmartSearch();
    void OpenAviExport();
    void ShowEnhancer(bool show);
    void ShowEnhancement();
    int SelectedChannel() const { return manager_.Panes().Selected().value_or(0); }
    FileTime SelectedTime() const;

    PlaybackDesk& desk_;
    Site& site_;
    const Features& features_;
    PlayManager manager_;
    PlaySession session_;
    PictureExport pictures_;

    TImage* const background_;
    PlayPanes* const panes_;
    ChannelButtons* const channels_;
    TimeSelector times_;
    VideoListPanel* const videoList_;
    TEventListBoxForm* const events_;
    TDoing* const busyBox_;
    QCheckBox* eventBox_ = nullptr;
    QCheckBox* enhancement_ = nullptr;
    TAviForm* aviForm_ = nullptr;
    TSmartSearch* smartSearch_ = nullptr;
    TFormImgEnhance* enhancer_ = nullptr;
    // Those that the video list disables.
    std::vector<QWidget*> playControls_;

    bool entered_ = false;
    bool exporting_ = false;  // and the export holds play
    FileTime followed_;
    QTimer refreshTimer_;
    BackgroundWork periodsReader_;
};

}  // namespace kelvo
