#include "ui/live/controls/ControlPanel.h"

#include "core/config/CameraFields.h"

namespace kelvo {

ControlPanel::ControlPanel(LiveDesk& desk, PaneGrid& grid, LivePanes& panes, QWidget& window)
    : desk_(desk),
      grid_(grid),
      panes_(panes),
      zoom_(Named<ZoomPanel>("ZoomGroup", LivePanes::kZoomPreview, ZoomPanel::Switch::Present, &window)),
      dvr_(new DvrPanel(desk.GetSite(), &window)),
      ptz_(new PtzPanel(desk.GetSite(), &window)),
      outputs_(new OutputPanel(desk.GetSite(), &window)),
      chat_(new ChatPanel(desk.GetSite(), desk.Talk(), &window)),
      tag_(Named<TStaticText>("TextTag", QString(), &window)) {
    Site& site = desk.GetSite();
    new BroadcastPanel(site, desk.Talk(), &window);
    zoom_->hide();
    tag_->hide();
    tag_->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(&grid, &PaneGrid::SelectionChanged, this, &ControlPanel::Follow);
    connect(&site.Live(), &LiveSource::StateChanged, this, &ControlPanel::Follow);
    connect(&site.Settings(), &SettingsService::CameraChanged, this, &ControlPanel::OnCameraChanged);
    connect(&panes, &LivePanes::PictureSizeChanged, this, &ControlPanel::ShowZoom);
    connect(dvr_, &DvrPanel::SearchRequested, this, &ControlPanel::SearchRequested);
    connect(outputs_, &CameraPanel::Changed, this, &ControlPanel::ShowTag);
    connect(zoom_, &ZoomPanel::ZoomChanged, this, [this] {
        if (channel_ < 0)
            return;
        grid_.Pane(channel_).SetZoom(zoom_->Region());
        emit ZoomChanged(channel_, zoom_->Region());
    });
    connect(zoom_, &ZoomPanel::ZoomSettled, this, [this, &site] {
        if (channel_ >= 0)
            site.Settings().SaveZoom(channel_, zoom_->Zoom(), desk_.WarnOnFailure());
    });
    ConnectMouse();
}

void ControlPanel::ConnectMouse() {
    connect(&grid_, &PaneGrid::PaneWheeled, this, [this](int channel, bool away) {
        if (channel == channel_)
            ptz_->Zoom(away);
    });
    connect(&grid_, &PaneGrid::PaneMiddleClicked, this, [this](int channel, QPoint position) {
        const QSize pane = grid_.Pane(channel).size();
        if (channel == channel_)
            ptz_->CentreOn({pane.width(), pane.height(), position.x(), position.y()});
    });
}

void ControlPanel::SetSuspended(bool suspended) {
    suspended_ = suspended;
    Follow();
}

// A remote camera's PTZ support is told apart from its settings, and may come after the channel was chosen.
void ControlPanel::Follow() {
    const int selected = grid_.Selected();
    const int channel =
        !suspended_ && selected >= 0 && panes_.HasPicture(selected) ? selected : PaneGrid::kNone;
    if (channel != channel_ ||
        (channel >= 0 && fittedPtz_ != desk_.GetSite().Live().Camera(channel).SupportsPTZ()))
        SelectControlChannel(channel);
}

void ControlPanel::SelectControlChannel(int channel) {
    channel_ = channel;
    if (channel >= 0) {
        fittedTo_ = *desk_.GetSite().Settings().Camera(channel);
        fittedPtz_ = desk_.GetSite().Live().Camera(channel).SupportsPTZ();
    }
    dvr_->SetChannel(channel);
    for (CameraPanel* panel : std::initializer_list<CameraPanel*>{ptz_, outputs_, chat_})
        panel->SetChannel(dvr_->isHidden() ? channel : PaneGrid::kNone);
    ShowZoom();
    ShowTag();
    emit ChannelChanged(channel);
}

// The panel's own saves of the zoom come back here too, and change nothing; nor do the outputs' mode and
// states, which the output panel reads itself, nor the head's settings that the PTZ panel reads as it is
// fitted, which fit nothing: they are shown as they come. Fitted anew, it would ask for them again, and
// an answer that comes after its wait, as on a slow line, would bring another request with its wait.
void ControlPanel::OnCameraChanged(int channel) {
    Follow();
    if (channel != channel_)
        return;
    const auto camera = desk_.GetSite().Settings().Camera(channel);
    fittedTo_.Zoom = camera->Zoom;
    fields::OutputTiming(fittedTo_) = fields::OutputTiming(*camera);
    fittedTo_.OutputState = camera->OutputState;
    const bool headChanged = fields::PtzHead(fittedTo_) != fields::PtzHead(*camera) ||
                             fittedTo_.AlarmPointPreset != camera->AlarmPointPreset;
    fields::PtzHead(fittedTo_) = fields::PtzHead(*camera);
    fittedTo_.AlarmPointPreset = camera->AlarmPointPreset;
    if (fittedTo_ != *camera)
        SelectControlChannel(channel);
    else if (headChanged)
        ptz_->ShowStoredHead();
}

void ControlPanel::ShowZoom() {
    CViewer* pane = channel_ >= 0 ? &grid_.Pane(channel_) : nullptr;
    const auto camera = pane ? desk_.GetSite().Settings().Camera(channel_) : nullptr;
    const bool applies = pane && (!camera->OriginalSize || pane->IsLargePicture());
    zoom_->setVisible(applies);
    zoom_->Preview().SetOptions(desk_.Options());
    zoom_->Preview().AttachTo(applies ? pane : nullptr);
    if (applies && camera->OriginalSize)
        zoom_->SetScreenControl(camera->Zoom, panes_.SavedRegion(channel_));
    else if (applies)
        zoom_->SetZoom(camera->Zoom);
}

// The channel's name heads the first panel that shows, or stands beside one that has no room for it.
void ControlPanel::ShowTag() {
    const std::pair<QWidget*, QRect> places[] = {
        {dvr_, {112, 97, 280, 17}},
        {ptz_, {11, 3, 276, 17}},
        {outputs_, {11, 3, 80, 17}},
        {chat_, {-128, 19, 120, 17}},
    };
    const auto first =
        std::ranges::find_if(places, [](const auto& place) { return !place.first->isHidden(); });
    tag_->setVisible(channel_ >= 0 && first != std::end(places));
    if (tag_->isHidden())
        return;
    const auto& [panel, area] = *first;
    tag_->setGeometry(area.translated(panel->pos()));
    tag_->setAlignment(Qt::AlignVCenter | (panel == chat_ ? Qt::AlignRight : Qt::AlignLeft));
    tag_->setText(tag_->fontMetrics().elidedText(fittedTo_.Tag, Qt::ElideRight, area.width()));
}

}  // namespace kelvo
