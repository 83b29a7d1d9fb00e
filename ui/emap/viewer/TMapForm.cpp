#include "ui/emap/viewer/TMapForm.h"

#include <QBoxLayout>
#include <QCheckBox>

#include "ui/viewer/CMultiMonitor.h"
#include "ui/viewer/MonitorKeeper.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/SetupPage.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr auto kRefreshInterval = 2s;
constexpr QMargins kMargins{16, 12, 16, 23};
constexpr int kRoomForClose = 110;
constexpr QRect kClosePlace{909, 655, 90, 90};  // until a skin places it

}  // namespace

TMapForm::TMapForm(MapViewerParts parts)
    : parts_(std::move(parts)),
      site_(parts_.site),
      events_(parts_.clock),
      mode_(Named<TStaticText>("TextMode")),
      browser_(new MapBrowser(parts_.maps, mode_)),
      player_(new EventPlayer(site_.Recordings(), parts_.pool, parts_.clock, &browser_->Canvas())),
      lists_(new MapEventLists(site_.Settings())) {
    setObjectName("MapForm");
    setWindowTitle("E-Map");
    setWindowFlag(Qt::FramelessWindowHint, !parts_.framed);
    setFixedSize(DisplayPlan::kBaseSize);
    setPalette(DarkPalette());
    LayOut();
    TranslateFormCaptions(this);
    player_->resize(kMapFrame);
    player_->SetOptions({.font = parts_.options.font, .textColour = Qt::yellow});
    for (QLabel* text : {static_cast<QLabel*>(mode_), findChild<QLabel*>("TextMap")}) {
        QPalette yellow = text->palette();
        yellow.setColor(QPalette::WindowText, Qt::yellow);
        text->setPalette(yellow);
    }

    connect(&parts_.maps, &MapStore::TreeSaved, this, &TMapForm::ReloadMapTree);
    connect(&site_.Live(), &LiveSource::EventOccurred, this, &TMapForm::OnEvent);
    connect(&browser_->Canvas(), &MapCanvas::IconsChanged, this, &TMapForm::ConnectIcons);
    connect(browser_, &MapBrowser::MapChosen, this, &TMapForm::EnterMapMode);
    connect(player_, &CViewer::DoubleClicked, this, &TMapForm::EnterMapMode);
    connect(player_, &EventPlayer::NothingRecorded, this, &TMapForm::OnNothingRecorded);
    connect(lists_, &MapEventLists::Chosen, this, [this](const EventInfo& event) { Play(event, true); });
    connect(&refreshTimer_, &QTimer::timeout, this, &TMapForm::RefreshEventLists);
    refreshTimer_.start(kRefreshInterval);
    if (parts_.framed)
        connect(new MonitorKeeper(this), &MonitorKeeper::Settled, this, &TMapForm::Moved);

    EnterMapMode();
    ReloadMapTree();
}

void TMapForm::LayOut() {
    Named<TImage>("Image_EMap", this)->setGeometry(rect());
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lists_, 1);
    listRow->addSpacing(kRoomForClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargins);
    column->addWidget(browser_);
    column->addWidget(MakeAutoPlayBox());
    column->addLayout(listRow, 1);

    TFlatBitBtn* closeButton = MakeButton("BtnClose", "Close", Text::ExitEMap);
    (new SingleButtonGroup(closeButton, this))->setGeometry(kClosePlace);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* TMapForm::MakeAutoPlayBox() {
    auto* box = Named<QCheckBox>("CheckAutoPlay", "Auto Enter PlayBack Mode");
    box->setChecked(parts_.maps.Settings().autoPlay);
    connect(&parts_.maps, &MapStore::AutoPlayChanged, box, &QCheckBox::setChecked);
    connect(box, &QCheckBox::clicked, this, [this](bool on) {
        parts_.maps.SetAutoPlay(on, WhileAlive(this, [this](const Status& saved) {
                                    if (!saved)
                                        PostMessage(this, Text::Error, saved.Message());
                                }));
    });
    return box;
}

void TMapForm::ReloadMapTree() {
    events_.Clear();
    lists_->Clear();
    const auto show = [this](const MapStore::LoadedTree& loaded) {
        if (loaded.tree)
            browser_->SetTree(*loaded.tree);
        if (!loaded.status)
            PostMessage(this, Text::Error, loaded.status.Message());
    };
    parts_.maps.LoadTree(site_.ChannelCount(), MapStore::IfMissing::Leave, WhileAlive(this, show));
}

void TMapForm::ConnectIcons() {
    for (Map_Tool_Design* icon : browser_->Canvas().Icons()) {
        if (icon->Icon().IsLink())
            continue;
        const int channel = icon->Icon().channel;
        connect(icon, &Map_Tool_Design::Clicked, this, [=, this] { OnIconClick(channel); });
        connect(icon, &Map_Tool_Design::DoubleClicked, this, [=, this] { OpenPopup(channel); });
    }
    UpdateFlashes();
}

void TMapForm::OnIconClick(int channel) {
    events_.Acknowledge(channel);
    UpdateFlashes();
    if (channel < site_.ChannelCount())
        site_.Live().ClearAlarmMark(channel);
}

void TMapForm::OpenPopup(int channel) {
    const auto isOtherShowing = [=](const auto& entry) {
        return entry.first != channel && entry.second->isVisible();
    };
    if (channel >= site_.ChannelCount() || std::ranges::count_if(popups_, isOtherShowing) >= kMaxPopups)
        return;
    TShowForm*& popup = popups_[channel];
    if (!popup)
        popup = new TShowForm(this);
    CViewer& pane = popup->Pane();
    pane.SetOptions(parts_.options);
    pane.ShowCaption(true);
    pane.ShowTime(true);
    pane.ShowStatus(false);
    pane.AttachTo(parts_.livePane(channel));
    popup->ShowChannelPopup(UiText(Text::MapCh) + QString::number(channel + 1), QCursor::pos());
}

// An end always counts, also when the camera has been hidden meanwhile.
void TMapForm::OnEvent(const ChannelEvent& event) {
    if (!event.on)
        events_.EventStop(event);
    else if (!site_.Settings().Camera(event.channel)->HideCam)
        events_.EventStart(event);
    UpdateFlashes();
}

void TMapForm::UpdateFlashes() {
    browser_->Canvas().SetFlashes(
        [this](const PlacedIcon& icon) { return events_.FlashOf(browser_->Tree(), icon); });
}

void TMapForm::RefreshEventLists() {
    const MapSettings& settings = parts_.maps.Settings();
    const std::vector<EventInfo> finished = events_.TakeFinished();
    for (const EventInfo& event : finished)
        lists_->Add(event);
    lists_->Trim(parts_.clock.Steady() - std::chrono::hours(settings.saveTime));
    if (!finished.empty() && settings.autoPlay) {
        lists_->SelectNewest(finished.back().kind);
        Play(finished.back(), false);
    }
}

void TMapForm::Play(const EventInfo& event, bool isAskedFor) {
    isPlayAskedFor_ = isAskedFor;
    mode_->setText(UiText(Text::PlayBackMode));
    player_->Start(event);
}

// The pane says so in any case. Boxes must not pile up on a screen that nobody attends.
void TMapForm::OnNothingRecorded(int channel) {
    const bool shouldHaveRecorded = channel < site_.ChannelCount() && site_.Live().State(channel).recording;
    if (shouldHaveRecorded && !std::exchange(hasWarnedOfSpace_, true))
        PostMessage(this, Text::Warning, UiText(Text::MountSomeSpace));
    else if (isPlayAskedFor_)
        PostMessage(this, Text::Warning, UiText(Text::NoRecord));
}

void TMapForm::EnterMapMode() {
    mode_->setText(UiText(Text::MapMode));
    player_->Stop();
}

}  // namespace kelvo
