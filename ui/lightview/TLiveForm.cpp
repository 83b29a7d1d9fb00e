#include "ui/lightview/TLiveForm.h"

#include <QSlider>

#include "core/foundation/Formats.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo::lightview {
namespace {

constexpr QSize kZoomPreview{150, 100};
constexpr int kOverloadOn = 98;  // percent of the processors, sampled every fifth second
constexpr int kOverloadOff = 90;
constexpr int kLoadSampleRuns = 5;
const QString kPrivateChannel = "Private Channel";  // a fixed text, in every language

struct SplitButton {
    SplitKind kind;
    const char* name;
    const char* caption;
};

constexpr SplitButton kSplitButtons[] = {
    {SplitKind::Split1, "BitBtnSplit1", "1"},    {SplitKind::Split4, "BitBtnSplit4", "4"},
    {SplitKind::Split9, "BitBtnSplit9", "9"},    {SplitKind::Split16, "BitBtnSplit16", "16"},
    {SplitKind::Split36, "BitBtnSplit36", "36"}, {SplitKind::Split8, "BitBtnSplit8", "8"},
    {SplitKind::Split13, "BitBtnSplit13", "13"},
};

std::optional<QString> LinkText(LinkStatus link, const ViewerTexts& texts) {
    switch (link) {
        case LinkStatus::Streaming:
            return std::nullopt;
        case LinkStatus::ConnectionFull:
            return texts.Text(ViewerText::ConnectionFull);
        case LinkStatus::LimitationFull:
            return texts.Text(ViewerText::LimitationFull);
        case LinkStatus::UnknownType:
            return texts.Text(ViewerText::CantDetectType);
        case LinkStatus::Unreachable:
            return texts.Text(ViewerText::ConnectFailed);
        case LinkStatus::LoginRefused:
            return texts.Text(ViewerText::AuthorizeFailed);
        default:
            return texts.Text(ViewerText::Disconnect);
    }
}

SplitLayoutList LayoutsOf(const Traits& traits) {
    SplitLayoutList layouts;
    for (const auto& [kind, panes] : traits.layouts) {
        const int side = int(std::lround(std::sqrt(panes)));
        layouts.push_back({kind, panes, side, side, DefaultTurnSet(traits.channels, panes)});
    }
    return layouts;
}

}  // namespace

TLiveForm::TLiveForm(const Traits& traits, ViewerLink& link, ViewerTexts& texts, ProcThread& pool,
                     SoundDevices* sound, const SkinSource& skin, QWidget* parent)
    : QWidget(parent),
      traits_(traits),
      link_(link),
      texts_(texts),
      gate_(traits.channels),
      zooms_(traits.channels) {
    setObjectName("LiveForm");
    setPalette(DarkPalette());
    setAutoFillBackground(true);
    setFixedSize(kDesignSize);
    BuildControls();
    options_.statusPictures = PaneStatusPictures(LoadViewerSkin(*this, skin));
    options_.hairline = true;
    designShape_ = grid_->geometry();
    BuildFeeds(pool, sound);

    link_.SetFrameSink([this](int channel, const FramePtr& frame) {
        if (gate_.Admit(channel, *frame))
            feeds_[channel]->Push(frame);
    });
    connect(&link_, &ViewerLink::ConnectionChanged, this, &TLiveForm::OnConnectionChanged);
    connect(&link_, &ViewerLink::CamerasChanged, this, &TLiveForm::ApplyCameras);
    connect(&link_, &ViewerLink::CameraChanged, this, [this](int channel) {
        ApplyCamera(channel);
        ShowZoom();
    });
    connect(&link_, &ViewerLink::SystemChanged, this, &TLiveForm::ApplySystem);
    connect(&link_, &ViewerLink::StatusChanged, this, &TLiveForm::ApplyChannelStatus);
    // Logged off by the recorder: the window says why and logs off once more when that is read.
    connect(&link_, &ViewerLink::Dismissed, this, [this](const QString& reason, const QString& caption) {
        Disconnect();
        PostWarning(this, caption.isEmpty() ? UiText(Text::Warning) : caption, reason, Qt::ApplicationModal,
                    [this] { Disconnect(); });
    });

    clockJob_.callOnTimeout(this, &TLiveForm::ClockAndStateJob);
    captionsJob_.callOnTimeout(this, &TLiveForm::UpdateChannelCaptions);
    visibilityJob_.callOnTimeout(this, &TLiveForm::CheckVisibility);
    clockJob_.start(1s);
    captionsJob_.start(3s);
    visibilityJob_.start(1s);

    grid_->Show(SplitKind::Split36, 0);
    ApplyCameras();
    ClockAndStateJob();
}

TLiveForm::~TLiveForm() {
    // The connection ends before the panes and feeds that its frames go to.
    link_.Disconnect();
    link_.SetFrameSink({});
    link_.disconnect(this);
}

void TLiveForm::BuildControls() {
    Named<TImage>("Image_Live", this);
    grid_ = Named<PaneGrid>("LiveShape", this);
    grid_->SetChannelCount(traits_.channels);
    grid_->SetLayouts(LayoutsOf(traits_));
    grid_->SetEnlargeable([this](int channel) { return HasPicture(channel); });
    connect(grid_, &PaneGrid::SelectionChanged, this, &TLiveForm::ShowZoom);
    connect(grid_, &PaneGrid::SelectionChanged, this, &TLiveForm::UpdateAudible);
    connect(grid_, &PaneGrid::Arranged, this, &TLiveForm::Arrange);
    // A click acknowledges the channel's alarm.
    connect(grid_, &PaneGrid::PaneClicked, this, [this](int channel) {
        link_.ClearAlarmMark(channel);
        grid_->Pane(channel).SetAlarm(false);
    });
    connect(grid_, &PaneGrid::PaneRightClicked, this, [this] {
        if (fullScreen_)
            SetFullScreen(false);
    });

    date_ = Named<TLabel>("TextDate", QString(), this);
    time_ = Named<TLabel>("TextTime", QString(), this);
    for (QLabel* label : {date_, time_}) {
        label->resize(110, 20);
        label->setAlignment(Qt::AlignCenter);
    }

    const auto button = [this](const char* name, const QString& caption, auto slot) {
        QPushButton* made = MakeButton(name, caption, this);
        connect(made, &QPushButton::clicked, this, slot);
        return made;
    };
    for (const SplitButton& split : kSplitButtons) {
        const bool offered = std::ranges::any_of(
            traits_.layouts, [&](const auto& layout) { return layout.first == split.kind; });
        QPushButton* made =
            button(split.name, split.caption, [this, kind = split.kind] { ApplySplitButton(kind); });
        made->setToolTip(QString("%1 channels, and the next page").arg(split.caption));
        if (auto* flat = qobject_cast<TFlatBitBtn*>(made))
            flat->SetCaptionShown(true);  // the faces leave room for the pane count
        splitButtons_[split.kind] = made;
        made->setVisible(offered);
    }
    button("BtnFullScreen", traits_.hasLoginFields ? "FullScreen" : "Full Screen",
           [this] { SetFullScreen(!fullScreen_); });
    if (traits_.hasCloseButton)
        button("BitBtnClose", "Close", [this] { emit CloseRequested(); });

    QWidget* connectParent = this;
    if (traits_.hasLoginFields) {
        auto* group = Named<QGroupBox>("ConnectGroup", "Connect", this);
        group->resize(140, 126);
        Named<TImage>("Image_ConnectGroup", group)->hide();
        account_ = Named<QLineEdit>("EditID", group);
        password_ = Named<QLineEdit>("EditPW", group);
        account_->setPlaceholderText("ID");
        password_->setPlaceholderText("Password");
        password_->setEchoMode(QLineEdit::Password);
        // The recorder keeps no longer ones.
        account_->setMaxLength(100);
        password_->setMaxLength(50);
        account_->setGeometry(10, 24, 120, 22);
        password_->setGeometry(10, 52, 120, 22);
        for (QLineEdit* edit : {account_, password_})
            connect(edit, &QLineEdit::returnPressed, this, &TLiveForm::ConnectRequested);
        connectParent = group;
    }
    QPushButton* connectButton = MakeButton("BitBtnConnect", "Connect", connectParent);
    connect(connectButton, &QPushButton::clicked, this, &TLiveForm::ConnectRequested);

    interval_ = Named<QComboBox>("IntervalComboBox", this);
    interval_->resize(125, 22);
    connect(interval_, &QComboBox::activated, this, [this](int index) { link_.SetLiveInterval(index); });

    serverPanel_ = Named<TLabel>("ConnectServerPanel", QString(), this);
    statePanel_ = Named<TLabel>("ConnectStatePanel", QString(), this);
    for (QLabel* panel : {serverPanel_, statePanel_}) {
        panel->resize(125, 17);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setIndent(4);
    }
    serverPanel_->setText("----");

    zoom_ = new ZoomPanel(kZoomPreview, ZoomPanel::Switch::Present, this);
    zoom_->setObjectName("ZoomGroup");
    zoom_->hide();
    connect(zoom_, &ZoomPanel::ZoomChanged, this, &TLiveForm::StoreZoom);
    Retranslate();
}

QPushButton* TLiveForm::MakeButton(const char* name, const QString& caption, QWidget* parent) {
    QPushButton* made = traits_.singlePictureButtons
                            ? static_cast<QPushButton*>(Named<TBitBtn>(name, caption, parent))
                            : Named<TFlatBitBtn>(name, caption, parent);
    made->setToolTip(caption);
    made->setAccessibleName(caption);
    made->resize(32, 32);
    captions_.emplace_back(made, caption);
    return made;
}

void TLiveForm::BuildFeeds(ProcThread& pool, SoundDevices* sound) {
    for (int channel = 0; channel < traits_.channels; ++channel) {
        feeds_.push_back(std::make_unique<LiveFeed>(pool, sound, kRemoteWatermarks));
        CViewer& pane = grid_->Pane(channel);
        connect(&pane, &CViewer::PictureNeededChanged, this, [this, channel](bool needed) {
            gate_.SetShown(channel, needed);
            UpdateUse(channel);
        });
        pane.SetMessage(texts_.Text(ViewerText::NoIPCam));
        connect(feeds_[channel]->Filter().get(), &VornFilterObj::VideoSizeChanged, this, [this, channel] {
            ApplyOriginalSize(channel);
            if (channel == grid_->Selected())
                ShowZoom();
        });
    }
}

void TLiveForm::SetAccess(const std::bitset<kMaxChannels>& access) {
    access_ = access;
    for (int channel = 0; channel < traits_.channels; ++channel) {
        gate_.SetAccess(channel, access[channel]);
        // A private channel decodes nothing.
        CViewer& pane = grid_->Pane(channel);
        pane.LinkFilter(access[channel] ? feeds_[channel]->Filter() : nullptr);
        pane.SetMessage(ChannelMessage(channel));
        UpdateUse(channel);
    }
    ShowZoom();
}

// The recorder sends only what a pane shows, and the sound of the watched channel.
void TLiveForm::UpdateUse(int channel) {
    const bool allowed = access_[channel];
    link_.SetChannelUse(channel, allowed && grid_->Pane(channel).IsPictureNeeded(),
                        allowed && channel == grid_->Watched());
}

Status TLiveForm::Connect(const ViewerLogin& login) {
    Disconnect();
    SetAccess(login.access);
    serverPanel_->setText(login.host);
    ShowStateText(texts_.Text(ViewerText::ConnectTo));
    Status status = link_.Connect(login);
    connecting_ = bool(status);
    UpdateChannelCaptions();
    return status;
}

void TLiveForm::Disconnect() {
    link_.Disconnect();
    connecting_ = false;
    lastState_ = ViewerLink::NotConnected;
    for (int channel = 0; channel < traits_.channels; ++channel)
        ApplyChannelStatus(channel);
    UpdateChannelCaptions();
}

QString TLiveForm::Account() const {
    return account_ ? account_->text() : QString();
}

QString TLiveForm::Password() const {
    return password_ ? password_->text() : QString();
}

void TLiveForm::Retranslate() {
    // From the English captions, so that a language can be left again. A button that shows a picture
    // in place of its caption keeps none.
    for (const auto& [button, caption] : captions_) {
        const QString translated = texts_.TranslateCaption(caption);
        const auto* single = qobject_cast<TBitBtn*>(button);
        button->setText(single && !single->Glyph().isNull() ? QString() : translated);
        button->setToolTip(translated);
        button->setAccessibleName(translated);
    }
    // Back to Medium, which the recorder is not told.
    interval_->clear();
    for (const ViewerText item : {ViewerText::Fast, ViewerText::Medium, ViewerText::Slow})
        interval_->addItem(texts_.Text(item));
    interval_->setCurrentIndex(1);
    for (int channel = 0; channel < grid_->ChannelCount(); ++channel)
        grid_->Pane(channel).SetMessage(ChannelMessage(channel));
    ClockAndStateJob();
}

void TLiveForm::SetFullScreen(bool on) {
    fullScreen_ = on;
    if (on) {
        grid_->setGeometry(rect());
        grid_->raise();
    } else {
        grid_->setGeometry(designShape_);
    }
    unsetCursor();
    ShowZoom();
}

void TLiveForm::SetHidden(bool hidden) {
    hidden_ = hidden;
    gate_.SetWindowHidden(hidden);
}

QString TLiveForm::StateText() const {
    return statePanel_->text();
}

void TLiveForm::ShowStateText(const QString& text) {
    statePanel_->setText(text);
}

void TLiveForm::ShowServer(const QString& text) {
    serverPanel_->setText(text);
}

void TLiveForm::ApplySplitButton(SplitKind kind) {
    grid_->Choose(kind);
}

void TLiveForm::ClockAndStateJob() {
    const QDateTime now = QDateTime::currentDateTime();
    time_->setText(now.toString("hh:mm:ss"));
    date_->setText(
        FormatDateTimeBySetting(FileTime::From(now), link_.System()->DateFormat, TimeDetail::DateOnly));
    if (clockRuns_++ % kLoadSampleRuns == 0)
        SampleLoad();

    const int state = connecting_ ? link_.ConnectionState() : ViewerLink::ServerClosed;
    if (const std::optional<QString> text = texts_.ConnectionStateText(state))
        ShowStateText(*text);
    if (state == ViewerLink::Connected && lastState_ != ViewerLink::Connected && traits_.layoutOnConnect)
        grid_->Show(*traits_.layoutOnConnect);
    if (state != ViewerLink::Connected && lastState_ == ViewerLink::Connected) {
        for (int channel = 0; channel < traits_.channels; ++channel)
            ApplyChannelStatus(channel);
    }
    lastState_ = state;
}

void TLiveForm::OnConnectionChanged(bool) {
    ClockAndStateJob();
    ApplyCameras();
}

void TLiveForm::UpdateChannelCaptions() {
    for (int channel = 0; channel < traits_.channels; ++channel) {
        CViewer& pane = grid_->Pane(channel);
        pane.SetMessage(ChannelMessage(channel));
    }
}

QString TLiveForm::ChannelMessage(int channel) const {
    if (!access_[channel] && connecting_)
        return kPrivateChannel;
    if (!access_[channel])
        return texts_.Text(ViewerText::NoIPCam);
    if (!connecting_ || lastState_ != ViewerLink::Connected)
        return texts_.Text(connecting_ ? ViewerText::Disconnect : ViewerText::NoIPCam);
    if (channel >= link_.ChannelCount())
        return texts_.Text(ViewerText::NoIPCam);
    const auto camera = link_.Camera(channel);
    if (!camera->EnableCam || camera->CameraType != CameraKind::Normal || camera->HideCam)
        return texts_.Text(ViewerText::NoIPCam);
    return LinkText(link_.ChannelLink(channel), texts_).value_or(QString());
}

bool TLiveForm::HasPicture(int channel) const {
    return access_[channel] && ChannelMessage(channel).isEmpty();
}

void TLiveForm::ApplySystem() {
    options_.dateFormat = link_.System()->DateFormat;
    for (int channel = 0; channel < traits_.channels; ++channel)
        grid_->Pane(channel).SetOptions(options_);
}

void TLiveForm::ApplyCameras() {
    ApplySystem();
    for (int channel = 0; channel < traits_.channels; ++channel)
        ApplyCamera(channel);
    ShowZoom();
}

void TLiveForm::ApplyCamera(int channel) {
    if (channel >= traits_.channels)
        return;
    const auto camera = link_.Camera(channel);
    CViewer& pane = grid_->Pane(channel);
    const bool known = connecting_ && channel < link_.ChannelCount();
    pane.SetCaption(known && !camera->Tag.isEmpty() ? camera->Tag : QString("Ch %1").arg(channel + 1));
    pane.ShowCaption(!known || camera->ShowTag);
    pane.ShowTime(known && camera->ShowTime);
    pane.ShowDate(known && camera->ShowDate);
    pane.SetActualSize(known && camera->OriginalSize);
    gate_.SetHiddenCamera(channel, known && camera->HideCam);
    feeds_[channel]->SetWatermarks(known && camera->PlayIFrameOnly ? kKeyFramesOnlyWatermarks
                                                                   : kRemoteWatermarks);
    // The recorder's settings carry no zoom: it starts again from the whole picture.
    zooms_[channel] = {};
    pane.SetZoom(RegionOf(zooms_[channel], kZoomPreview));
    ApplyOriginalSize(channel);
    pane.SetMessage(ChannelMessage(channel));
}

void TLiveForm::ApplyChannelStatus(int channel) {
    if (channel >= traits_.channels)
        return;
    const bool known = connecting_ && lastState_ == ViewerLink::Connected;
    CViewer& pane = grid_->Pane(channel);
    pane.SetRecording(known && link_.IsRecording(channel));
    pane.SetMotion(known && link_.HasMotion(channel));
    pane.SetAlarm(known && link_.HasAlarm(channel));
    pane.SetMessage(ChannelMessage(channel));
}

void TLiveForm::SampleLoad() {
    const float load = load_.GetCpuUsage();
    if (load >= kOverloadOn)
        overloaded_ = true;
    else if (load >= 0 && load < kOverloadOff)
        overloaded_ = false;
    gate_.SetOverloaded(overloaded_);
    link_.SetDisplayOverloaded(overloaded_);
}

void TLiveForm::CheckVisibility() {
    const bool hidden = !window()->isVisible() || window()->isMinimized();
    if (hidden == hidden_)
        return;
    SetHidden(hidden);
    emit HiddenChanged(hidden);
}

void TLiveForm::UpdateAudible() {
    gate_.SetAudible(grid_->Watched());
    for (int channel = 0; channel < traits_.channels; ++channel) {
        if (channel != grid_->Watched())
            feeds_[channel]->Filter()->FlushAudio();
        UpdateUse(channel);
    }
}

void TLiveForm::Arrange() {
    UpdateAudible();
    for (int channel = 0; channel < traits_.channels; ++channel)
        ApplyOriginalSize(channel);
    ShowZoom();
}

void TLiveForm::ApplyOriginalSize(int channel) {
    CViewer& pane = grid_->Pane(channel);
    if (!pane.IsLargePicture() || !pane.Filter())
        return;
    pane.SetZoom(
        ScreenControlRegionOf(zooms_[channel], kZoomPreview, pane.Filter()->VideoSize(), grid_->size()));
}

void TLiveForm::ShowZoom() {
    const int channel = grid_->Selected();
    CViewer* pane = channel >= 0 ? &grid_->Pane(channel) : nullptr;
    const bool large = pane && pane->IsLargePicture();
    const bool applies =
        pane && !fullScreen_ && HasPicture(channel) && (!link_.Camera(channel)->OriginalSize || large);
    zoom_->setVisible(applies);
    zoom_->Preview().SetOptions(options_);
    zoom_->Preview().AttachTo(applies ? pane : nullptr);
    if (!applies)
        return;
    const DigitalZoom& zoom = zooms_[channel];
    // At original size the frame only moves: its size is the screen's.
    zoom_->findChild<QSlider*>("TrackZoom")->setVisible(!large);
    if (large) {
        const QSize picture = pane->Filter() ? pane->Filter()->VideoSize() : QSize();
        zoom_->SetScreenControl(zoom, ScreenControlRegionOf(zoom, kZoomPreview, picture, grid_->size()));
        pane->SetZoom(zoom_->Region());
    } else {
        zoom_->SetZoom(zoom);
    }
    zoom_->raise();
}

void TLiveForm::StoreZoom() {
    const int channel = grid_->Selected();
    if (channel < 0)
        return;
    zooms_[channel] = zoom_->Zoom();
    grid_->Pane(channel).SetZoom(zoom_->Region());
}

}  // namespace kelvo::lightview
