#include "ui/playback/TPlayBack.h"

#include "ui/playback/enhance/TFormImgEnhance.h"
#include "ui/playback/export/TAviForm.h"
#include "ui/playback/search/TSmartSearch.h"
#include "ui/playback/window/TransportPanel.h"
#include "ui/viewer/CMultiMonitor.h"
#include "ui/viewer/MonitorKeeper.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr auto kRefreshInterval = 400ms;
// An event without an end, or one between two pictures, would show nothing.
constexpr auto kShortestEvent = 1s;
constexpr QSize kSidePanelSize{144, 384};
constexpr QSize kBoxSize{131, 17};
constexpr int kBoxTextSize = 10;

struct SplitButton {
    const char* objectName;
    Text hint;
    int split;
};

constexpr SplitButton kSplitButtons[] = {
    {"BtnSplit1", Text::PlaybackSplit1, 1},
    {"BtnSplit4", Text::PlaybackSplit4, 2},
    {"BtnSplit9", Text::PlaybackSplit9, 3},
    {"BtnSplit16", Text::PlaybackSplit16, 4},
};

}  // namespace

TPlayBack::TPlayBack(PlaybackDesk& desk)
    : desk_(desk),
      site_(desk.site),
      features_(site_.GetFeatures()),
      manager_(site_.Recordings(), desk.pool, desk.sound),
      session_(manager_, site_.ChannelCount(), features_.playbackChannels, desk.async),
      pictures_(site_, manager_, session_, *this),
      background_(Named<TImage>("Image_PlayBack", this)),
      panes_(new PlayPanes(desk, manager_, *this)),
      channels_(Named<ChannelButtons>("PanelFakeViewer", site_.ChannelCount(), this)),
      times_(session_.Periods(), *this),
      videoList_(new VideoListPanel(desk, session_.Periods(), *panes_, this)),
      events_(new TEventListBoxForm(desk, this)),
      busyBox_(new TDoing(this)) {
    setObjectName("PlayBack");
    setWindowTitle("PlayBack");
    setWindowFlag(Qt::FramelessWindowHint, !desk.framed);
    if (desk.framed)
        new MonitorKeeper(this);
    setFixedSize(DisplayPlan::kBaseSize);
    setPalette(DarkPalette());
    AddSideButtons();
    AddBottomButtons();
    AddBoxes();
    TranslateFormCaptions(this);
    ConnectParts();
    UpdateControls();
}

TFlatBitBtn* TPlayBack::AddButton(QWidget* parent, const char* objectName, Text hint,
                                  std::function<void()> action) {
    auto* button = Named<TFlatBitBtn>(objectName, EnglishText(hint), parent);
    SetHint(button, hint);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

QCheckBox* TPlayBack::AddBox(const char* objectName, const QString& caption, bool checked,
                             std::function<void(bool)> action) {
    auto* box = Named<QCheckBox>(objectName, caption, this);
    QFont small = box->font();
    small.setPixelSize(kBoxTextSize);
    box->setFont(small);
    box->resize(kBoxSize);
    box->setChecked(checked);
    connect(box, &QCheckBox::toggled, this, std::move(action));
    playControls_.push_back(box);
    return box;
}

void TPlayBack::AddSideButtons() {
    auto* panel = Named<TPanel>("PanelControl", this);
    panel->resize(kSidePanelSize);
    for (const SplitButton& row : kSplitButtons) {
        auto* button = AddButton(panel, row.objectName, row.hint, [this, &row] { ChooseSplit(row.split); });
        button->setEnabled(features_.playbackChannels > 1 &&
                           row.split * row.split <= features_.playbackChannels);
        if (button->isEnabled() && row.split < VideoList::kLeastSplit)
            playControls_.push_back(button);
    }
    auto* search = AddButton(panel, "BtnSearch", Text::SmartSearch, [this] { OpenSmartSearch(); });
    search->setEnabled(features_.smartSearch);
    if (features_.smartSearch)
        playControls_.push_back(search);
    playControls_.insert(playControls_.end(),
                         {AddButton(panel, "BtnPrint", Text::Print, [this] { pictures_.Print(); }),
                          AddButton(panel, "BtnSaveAs", Text::SaveToJpeg, [this] { pictures_.SaveJpeg(); }),
                          AddButton(panel, "BtnAVISave", Text::SaveToAvi, [this] { OpenAviExport(); }),
                          new TransportPanel(session_, panel), &times_.Calendar()});
}

void TPlayBack::AddBottomButtons() {
    auto* cards = AddButton(this, "Btncardview", Text::PlaybackSd,
                            [this] { emit CardPlayerRequested(SelectedChannel()); });
    cards->setVisible(features_.cardPlayer);
    auto* list = AddButton(this, "BtnVideoList", Text::VideoList, [this] { ToggleVideoList(); });
    list->setVisible(features_.asyncPlay);
    list->setEnabled(features_.videoList);
    auto* folders = Named<TFlatBitBtn>("BtnVideoFolders", "Video Folders", this);
    SetHint(folders, folders->text());
    folders->setVisible(features_.videoFolders);
    connect(folders, &QPushButton::clicked, this, &TPlayBack::VideoFoldersRequested);
    playControls_.insert(playControls_.end(),
                         {folders, AddButton(this, "BtnRefresh", Text::Refresh, [this] { Refresh(); })});
    Named<SingleButtonGroup>(
        "GroupBoxClose", AddButton(nullptr, "BitBtnClose", Text::ExitPlayBack, [this] { close(); }), this);
}

void TPlayBack::AddBoxes() {
    const auto addOption = [this](const char* objectName, const QString& caption, bool& option) {
        AddBox(objectName, caption, option, [this, &option](bool checked) {
            option = checked;
            panes_->ApplyOptions();
            UpdateControls();
        });
    };
    AddBox("CheckAsync", "Asynchronize Play", desk_.async, [this](bool on) {
        SetAsync(on);
    })->setVisible(features_.asyncPlay);
    addOption("CheckChName", "Show Tag", desk_.showTag);
    addOption("CheckChTime", "Show Time", desk_.showTime);
    addOption("CheckOriginal", "Disable Digital Zoom", desk_.originalSize);
    eventBox_ = AddBox("CheckEventList", "Event List", false, [this](bool on) { ShowEventList(on); });
    enhancement_ =
        AddBox("CheckImgEnhance", "Image Enhancement", false, [this](bool on) { ShowEnhancer(on); });
    enhancement_->setVisible(features_.imageEnhancement);
}

void TPlayBack::ConnectParts() {
    connect(channels_, &ChannelButtons::ChannelClicked, &session_, &PlaySession::ToggleChannel);
    connect(panes_, &PlayPanes::PaneClicked, &session_, &PlaySession::Select);
    connect(&times_, &TimeSelector::MinuteChosen, &session_, &PlaySession::Seek);
    connect(&times_, &TimeSelector::MinuteDoubleClicked, this,
            [this](FileTime minute) { session_.Play({minute}); });
    connect(&times_.Calendar(), &CalendarTree::PeriodChosen, this, &TPlayBack::ListEvents);
    // Also when playing selects the day of another channel's calendar.
    connect(&times_.Calendar(), &QTreeWidget::itemSelectionChanged, this, &TPlayBack::ListEvents);
    connect(videoList_, &VideoListPanel::PlayRequested, this, &TPlayBack::PlayFromVideoList);
    connect(events_, &TEventListBoxForm::EventChosen, this, [this](const EventSpan& event) {
        session_.Play({.from = event.start, .until = std::max(event.end, event.start + kShortestEvent)});
    });
    connect(events_, &QDialog::finished, this, [this] { eventBox_->setChecked(false); });

    connect(&manager_, &PlayManager::Arranged, this,
            [this] { channels_->MarkShown(manager_.Panes().Shown()); });
    connect(&manager_, &PlayManager::SelectionChanged, this, &TPlayBack::ListEvents);
    connect(&manager_, &PlayManager::SelectionChanged, this, &TPlayBack::ShowEnhancement);
    connect(&session_, &PlaySession::CalendarChanged, this, &TPlayBack::ShowCalendar);
    connect(&session_, &PlaySession::Moved, this, &TPlayBack::FollowPlay);
    connect(&refreshTimer_, &QTimer::timeout, this, &TPlayBack::FollowPlay);
    // Another recorder has other channels.
    connect(&site_, &Site::ChannelCountChanged, this, &QWidget::close);
}

void TPlayBack::UpdateControls() {
    const bool playing = !videoList_->IsOpen();
    for (QWidget* control : playControls_)
        control->setEnabled(playing && !exporting_);
    channels_->setVisible(playing);
    channels_->setEnabled(!exporting_);
    panes_->setEnabled(!exporting_);
    times_.TimeLines().setVisible(playing);
    times_.TimeLines().setEnabled(!exporting_);
    panes_->Zoom().setVisible(playing && !desk_.originalSize);
}

void TPlayBack::showEvent(QShowEvent*) {
    if (std::exchange(entered_, true))
        return;
    site_.Logs().WriteLog(LogKind::User, UiText(Text::EnterPlayBack));
    refreshTimer_.start(kRefreshInterval);
    if (!features_.videoFolders)  // else there is nothing to show until folders are chosen
        Refresh();
}

void TPlayBack::closeEvent(QCloseEvent*) {
    if (!std::exchange(entered_, false))
        return;
    refreshTimer_.stop();
    periodsReader_.Cancel();
    videoList_->Close();
    manager_.StopAll();
    enhancement_->setChecked(false);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            child->close();
    }
    site_.Logs().WriteLog(LogKind::User, UiText(Text::ExitPlayBack));
}

void TPlayBack::Refresh() {
    PeriodCalendar::Channels channels;
    for (int channel = 0; channel < site_.ChannelCount(); ++channel)
        channels.insert(channel);
    eventBox_->setChecked(false);
    busyBox_->SetText(UiText(Text::Loading), UiText(Text::Busy), TDoing::Mode::WithDots);
    busyBox_->show();
    periodsReader_.Run(
        [&source = site_.Recordings(), channels] { return PeriodCalendar::Load(source, channels); },
        [this](PeriodCalendar periods) {
            busyBox_->hide();
            if (videoList_->IsOpen())
                ToggleVideoList();
            session_.SetPeriods(std::move(periods));
        });
}

void TPlayBack::ShowCalendar() {
    times_.SetChannels(session_.CalendarChannels());
    followed_ = {};
    FollowPlay();
    ListEvents();
}

// While nothing moves, the user may look around in the calendar.
void TPlayBack::FollowPlay() {
    if (const FileTime position = session_.Position(); std::exchange(followed_, position) != position)
        times_.Follow(position);
}

void TPlayBack::ChooseSplit(int split) {
    if (videoList_->IsOpen())
        return videoList_->SetSplit(split);
    eventBox_->setChecked(false);
    session_.ApplySplit(split);
    channels_->ShowPageOf(std::ranges::max(manager_.Panes().Order()));
}

void TPlayBack::SetAsync(bool async) {
    desk_.async = async;
    eventBox_->setChecked(false);
    session_.SetAsync(async);
}

void TPlayBack::ShowEventList(bool show) {
    if (show && !session_.IsAsync() && !features_.eventListWhileSync) {
        eventBox_->setChecked(false);
        return ShowMessage(this, Text::Warning, UiText(Text::EventListNeedsAsync));
    }
    if (show)
        ListEvents();
    events_->setVisible(show);
}

void TPlayBack::ListEvents() {
    events_->SetPeriod(SelectedChannel(), times_.Calendar().SelectedDays());
}

void TPlayBack::ToggleVideoList() {
    if (videoList_->IsOpen()) {
        videoList_->Close();
        session_.ToggleChannel(videoList_->Channel());
        channels_->ShowPageOf(videoList_->Channel());
    } else {
        eventBox_->setChecked(false);
        videoList_->Open(SelectedChannel(), manager_.Panes().Split());
        session_.HideAll();
    }
    UpdateControls();
}

void TPlayBack::PlayFromVideoList(FileTime time) {
    if (!videoList_->IsOpen())
        return;
    ToggleVideoList();
    session_.Play({time});
}

FileTime TPlayBack::SelectedTime() const {
    const FileTime time = manager_.GetPosition(SelectedChannel());
    return time == FileTime() ? SystemClock().Now() : time;
}

void TPlayBack::OpenSmartSearch() {
    if (!site_.IsConnected())
        return;
    if (!manager_.Panes().Selected())
        return ShowMessage(this, Text::Warning, UiText(Text::ChooseChannelAndPlay));
    eventBox_->setChecked(false);
    manager_.StopAll();
    if (!smartSearch_)
        smartSearch_ = new TSmartSearch(site_, desk_.pool, desk_.programFolder, this);
    smartSearch_->SetKeepAspect(desk_.keepAspect);
    smartSearch_->SetSource(SelectedChannel(), SelectedTime());
    smartSearch_->move(geometry().topLeft());
    smartSearch_->show();
    smartSearch_->raise();
}

void TPlayBack::OpenAviExport() {
    const QPointer alive(this);  // another login may close the window
    if (!site_.Require(Right::Backup) || !alive)
        return;
    manager_.StopAll();
    if (!aviForm_) {
        aviForm_ = new TAviForm(site_, desk_.programFolder, this);
        connect(aviForm_, &TAviForm::Exporting, this, [this](bool running) {
            exporting_ = running && features_.exportHoldsPlay;
            if (exporting_)
                manager_.StopAll();
            UpdateControls();
        });
    }
    aviForm_->SetChannelAndTime(SelectedChannel(), SelectedTime());
    aviForm_->show();
    aviForm_->raise();
}

// Each pane keeps its own values; the window shows and changes those of the selected one.
void TPlayBack::ShowEnhancer(bool show) {
    if (!show) {
        if (enhancer_)
            enhancer_->close();
        return;
    }
    if (!enhancer_) {
        enhancer_ = new TFormImgEnhance(this);
        connect(enhancer_, &QDialog::finished, this, [this] { enhancement_->setChecked(false); });
        connect(enhancer_, &TFormImgEnhance::Changed, this, [this](const Enhancement& values) {
            if (const std::optional<int> selected = manager_.Panes().Selected())
                manager_.Filter(*selected)->SetEnhancement(values);
        });
    }
    ShowEnhancement();
    enhancer_->show();
    enhancer_->raise();
}

void TPlayBack::ShowEnhancement() {
    const std::optional<int> selected = manager_.Panes().Selected();
    if (enhancer_ && selected)
        enhancer_->SetValues(manager_.Filter(*selected)->GetEnhancement());
}

}  // namespace kelvo
