#include "ui/playback/search/TSmartSearch.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

using State = Search_Thread::State;

constexpr QSize kWindowSize{1024, 768};
constexpr int kMargin = 20;
constexpr int kSideWidth = 362;
constexpr int kTimePanelHeight = 170;
constexpr QRect kCloseButton{909, 655, 90, 90};
constexpr int kStatusPoints = 14;

std::optional<Text> StatusText(State state) {
    constexpr std::optional<Text> kByState[] = {std::nullopt, Text::SearchingPleaseWait, Text::SearchingPause,
                                                Text::SearchingStop, Text::SearchingComplete};
    return kByState[int(state)];
}

}  // namespace

TSmartSearch::TSmartSearch(Site& site, ProcThread& pool, const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      site_(site),
      areaStyle_(site.GetFeatures().motionSearch == MotionSearchStyle::BlockRectangle
                     ? AreaEditor::Style::Rectangle
                     : AreaEditor::Style::Areas),
      filter_(std::make_shared<VornFilterObj>(pool, nullptr, VornFilterObj::Purpose::Search)),
      viewer_(new SearchViewer(filter_, areaStyle_)),
      controls_(new SearchControls(site.GetFeatures())),
      saver_(site, programFolder, this),
      search_(site.Recordings(), *filter_, videoWork_, MotionDecider::Of(site.GetFeatures().motionSearch)),
      player_(site.Recordings(), *filter_, videoWork_) {
    setObjectName("SmartSearch");
    setWindowTitle("SmartSearch");
    setPalette(DarkPalette());
    Named<TImage>("Image_SmartSearch", this);
    LayOut();
    TranslateFormCaptions(this);
    for (const auto& [button, hint] : {std::pair(start_, Text::SearchStart),
                                       {resume_, Text::SearchStart},
                                       {initial_, Text::Initial},
                                       {pause_, Text::SearchPause},
                                       {stop_, Text::SearchStop},
                                       {save_, Text::Save},
                                       {close_, Text::Exit}})
        SetHint(button, hint);
    ConnectChoices();
    ConnectSearch();
}

void TSmartSearch::LayOut() {
    QFont large = status_->font();
    large.setPointSize(kStatusPoints);
    status_->setFont(large);
    times_->setFixedHeight(kTimePanelHeight);
    times_->setContentsMargins(0, 0, kWindowSize.width() - kCloseButton.left(), 0);
    (new SingleButtonGroup(close_, this))->setGeometry(kCloseButton);

    auto* picture = new QVBoxLayout;
    picture->addWidget(viewer_, 1);
    picture->addWidget(channels_, 0, Qt::AlignHCenter);
    picture->addLayout(CounterRow());

    auto* side = new QVBoxLayout;
    side->addWidget(status_);
    side->addWidget(results_, 1);
    side->addWidget(controls_);
    side->addWidget(new ButtonBay({start_, resume_, initial_, pause_, stop_, save_}));

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetNoConstraint);  // the buttons are wider until the skin has come
    grid->setContentsMargins(QMargins() + kMargin);
    grid->setSpacing(kMargin / 2);
    grid->addLayout(picture, 0, 0);
    grid->addLayout(side, 0, 1);
    grid->addWidget(times_, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, kSideWidth);
    close_->parentWidget()->raise();
    resize(kWindowSize);
}

QLayout* TSmartSearch::CounterRow() {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(kMargin);
    int column = 0;
    for (const auto& [caption, counter] : {std::pair("Channel", channelText_),
                                           {"Checked Frames", checkedText_},
                                           {"Finded Frames", foundText_}}) {
        grid->addWidget(new TLabel(caption), 0, column);
        grid->addWidget(counter, 1, column++);
    }
    grid->addWidget(timeText_, 0, column, 2, 1);
    timeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(column, 1);
    return grid;
}

void TSmartSearch::ConnectChoices() {
    connect(channels_, &ChannelButtons::ChannelClicked, this, &TSmartSearch::SelectChannel);
    connect(times_, &SearchTimePanel::SpanPicked, this, [this] { Preview(*times_->Chosen()); });
    connect(times_, &SearchTimePanel::SpanTyped, this, [this] { Preview(*times_->Chosen(), true); });
    connect(controls_, &SearchControls::AllClicked, viewer_, &SearchViewer::SelectAll);
    connect(controls_, &SearchControls::ClearClicked, viewer_, &SearchViewer::Clear);
    connect(controls_, &SearchControls::ModeChanged, this, [this] {
        viewer_->SetType(controls_->SeeksAlarms() ? DetectType::None : controls_->Type());
        UpdateControls();
    });
    connect(controls_, &SearchControls::RefreshIntervalChanged, this,
            [this] { filter_->SetDetectInterval(controls_->RefreshInterval()); });
    connect(initial_, &QPushButton::clicked, this, &TSmartSearch::ReloadChannel);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    PressOnEscape(this, close_);
}

void TSmartSearch::ConnectSearch() {
    connect(start_, &QPushButton::clicked, this, &TSmartSearch::Start);
    connect(resume_, &QPushButton::clicked, this, &TSmartSearch::Resume);
    connect(pause_, &QPushButton::clicked, &search_, &Search_Thread::Pause);
    connect(stop_, &QPushButton::clicked, &search_, &Search_Thread::Stop);
    connect(&search_, &Search_Thread::StateChanged, this, &TSmartSearch::ShowState);
    connect(&search_, &Search_Thread::Progressed, this, &TSmartSearch::ShowProgress);
    connect(&search_, &Search_Thread::Failed, this,
            [this](const QString& reason) { PostMessage(this, Text::Warning, reason); });
    connect(filter_.get(), &VornFilterObj::PictureShown, this, [this](FileTime time) {
        if (search_.GetState() != State::Searching)
            ShowTime(time);
    });

    connect(results_, &ResultList::PlayWanted, this, &TSmartSearch::PlayResult);
    connect(results_, &ResultList::SaveWanted, this, &TSmartSearch::SaveResults);
    connect(results_, &ResultList::itemSelectionChanged, &search_, [this] { UpdateControls(); });
    connect(save_, &QPushButton::clicked, this, &TSmartSearch::SaveResults);
    connect(stop_, &QPushButton::clicked, &saver_, &SearchResultSaver::Stop);
    connect(&saver_, &SearchResultSaver::BusyChanged, this, &TSmartSearch::UpdateControls);
}

void TSmartSearch::SetSource(int channel, FileTime time) {
    channel_ = channel;
    sourceTime_ = time + 1s;
}

void TSmartSearch::showEvent(QShowEvent* event) {
    if (event->spontaneous())
        return;
    channels_->ShowPageOf(channel_);
    ReloadChannel();
}

void TSmartSearch::hideEvent(QHideEvent* event) {
    if (event->spontaneous())
        return;
    calendarWork_.Cancel();
    saver_.Stop();
    search_.Reset();
    player_.Blank();
}

void TSmartSearch::SelectChannel(int channel) {
    channel_ = channel;
    sourceTime_.reset();
    ReloadChannel();
}

void TSmartSearch::ReloadChannel() {
    isPlaying_ = false;
    search_.Reset();
    player_.Blank();
    channels_->MarkShown({channel_});
    channelText_->setNum(channel_ + 1);
    timeText_->clear();
    controls_->ResetBars();
    if (areaStyle_ == AreaEditor::Style::Areas)
        viewer_->Clear();
    times_->ShowChannel(channel_, {}, {});
    UpdateControls();

    // The tint would take the place of the masks.
    const PrivacyMasks masks = site_.Settings().Camera(channel_)->MaskRect;
    filter_->SetMaskRegions(masks);
    filter_->SetSearchFlag(std::ranges::none_of(masks, &SwitchedArea::Enabled));

    calendarWork_.Cancel();
    calendarWork_.Run([&source = site_.Recordings(),
                       channel = channel_] { return PeriodCalendar::Load(source, {channel}); },
                      [this](const PeriodCalendar& calendar) { ShowChannel(calendar); });
}

void TSmartSearch::ShowChannel(const PeriodCalendar& calendar) {
    // A channel chosen here opens where its latest recording begins.
    if (const VornResultList& periods = calendar.Periods(channel_); !sourceTime_ && !periods.empty())
        SetSource(channel_, std::ranges::max(periods, {}, &RecordPeriod::start).start);
    times_->ShowChannel(channel_, calendar, sourceTime_);
    if (!times_->Chosen()) {
        WarnOfNoVideo(Text::CantFindIFrame);
        WarnOfNoVideo(Text::CantFindSystemFrame);
    }
}

void TSmartSearch::Preview(const RecordSpan& span, bool rewindsIfEmpty) {
    player_.Preview(span, [this, rewindsIfEmpty] {
        if (rewindsIfEmpty)
            ReloadChannel();
        WarnOfNoVideo(Text::CantFindIFrame);
    });
}

void TSmartSearch::WarnOfNoVideo(Text warning) {
    if (site_.GetFeatures().searchWarnsOfNoVideo)
        ShowMessage(this, Text::Warning, UiText(warning));
}

void TSmartSearch::Start() {
    if (!times_->Chosen())
        ShowMessage(this, Text::Warning, UiText(Text::PleaseSelectMinute));
    else if (controls_->SeeksAlarms())
        search_.FindAlarms(*times_->Chosen());
    else if (CheckAreas())
        search_.Start(*times_->Chosen(), controls_->Completed(viewer_->Editor().Settings()),
                      viewer_->Editor().Blocks());
}

void TSmartSearch::Resume() {
    if (CheckAreas())
        search_.Resume(controls_->Completed(viewer_->Editor().Settings()), viewer_->Editor().Blocks());
}

bool TSmartSearch::CheckAreas() {
    const bool isComplete = viewer_->Editor().IsComplete();
    if (!isComplete)
        ShowMessage(this, Text::Warning, UiText(Text::DrawRectangle));
    return isComplete;
}

void TSmartSearch::ShowState() {
    isPlaying_ = false;
    const State state = search_.GetState();
    const std::optional<Text> text = StatusText(state);
    status_->setText(text ? UiText(*text) : QString());
    QPalette ink = status_->palette();
    ink.setColor(QPalette::WindowText, state == State::Complete ? colours::kAccent : colours::kRecording);
    status_->setPalette(ink);
    UpdateControls();

    RecordSpan rest = search_.Span();
    if (state == State::Paused)
        rest.start = search_.Progress().Position() - Ticks(1);
    if (state == State::Paused || state == State::Stopped)
        player_.Preview(rest, [] {});
}

void TSmartSearch::ShowProgress() {
    const SectionCollector& progress = search_.Progress();
    results_->Show(search_.Findings());
    checkedText_->setNum(progress.CheckedCount());
    foundText_->setNum(progress.FoundCount());
    if (progress.CheckedCount() > 0)
        ShowTime(progress.Position());
}

void TSmartSearch::ShowTime(FileTime time) {
    timeText_->setText(time.ToDateTime().toString("yyyy/MM/dd  HH:mm:ss"));
}

void TSmartSearch::UpdateControls() {
    const auto isIn = [this](std::initializer_list<State> states) {
        return !saver_.IsBusy() && std::ranges::count(states, search_.GetState()) > 0;
    };
    using enum Search_Thread::State;
    const bool isAtRest = isIn({Idle, Paused, Stopped, Complete});
    const bool mayDraw = isIn({Idle, Paused, Stopped});

    channels_->setEnabled(isIn({Idle}));
    times_->setEnabled(isIn({Idle, Stopped}));
    controls_->Allow(isIn({Idle}) && !isPlaying_, mayDraw && !isPlaying_, !isPlaying_);
    viewer_->SetEditable(mayDraw);
    results_->setEnabled(isAtRest);

    start_->setVisible(search_.GetState() != Paused);
    resume_->setVisible(search_.GetState() == Paused);
    start_->setEnabled(isIn({Idle, Stopped}) && !isPlaying_);
    resume_->setEnabled(isIn({Paused}));
    pause_->setEnabled(isIn({Searching}));
    stop_->setEnabled(isIn({Searching, Paused}) || saver_.IsBusy());
    initial_->setEnabled(isAtRest);
    save_->setEnabled(isAtRest && results_->selectionModel()->hasSelection());
    close_->setEnabled(!saver_.IsBusy());
}

RecordSpan TSmartSearch::SpanOf(int row) const {
    const Finding& finding = search_.Findings().at(row);
    return {search_.Span().channel, finding.start, finding.stop};
}

void TSmartSearch::PlayResult(int row) {
    isPlaying_ = true;
    UpdateControls();
    player_.Play(SpanOf(row), [this] { PostMessage(this, Text::Warning, UiText(Text::MoveToTimeFailed)); });
}

void TSmartSearch::SaveResults() {
    std::vector<RecordSpan> spans;
    for (const int row : results_->SelectedRows())
        spans.push_back(SpanOf(row));
    // A remote recorder serves one reader of a channel at a time.
    saver_.Save(spans, [this] { videoWork_.Cancel(); });
}

}  // namespace kelvo
