#include "ui/live/panes/LivePanes.h"

#include "ui/viewer/ZoomPanel.h"

namespace kelvo {

LivePanes::LivePanes(LiveDesk& desk, PaneGrid& grid, NewFont newFont)
    : desk_(desk), site_(desk.GetSite()), grid_(grid) {
    if (newFont == NewFont::NextTime)
        keptFont_ = TextFont{desk.Options().font, desk.Options().textColour};
    LiveSource& live = site_.Live();
    connect(&site_, &Site::ChannelCountChanged, this, &LivePanes::FollowChannelCount);
    connect(&site_.Settings(), &SettingsService::SystemChanged, this, &LivePanes::ApplySystemSettings);
    connect(&site_.Settings(), &SettingsService::CameraChanged, this, &LivePanes::ApplyCameraSettings);
    connect(&live, &LiveSource::StateChanged, this, &LivePanes::ShowState);
    connect(&live, &LiveSource::OverlayChanged, this, [this](int channel, const OSDParam& change) {
        if (channel < grid_.ChannelCount())
            grid_.Pane(channel).SetOSD(change);
    });
    connect(&desk, &LiveDesk::OptionsChanged, this, &LivePanes::ApplyOptions);
    connect(&grid, &PaneGrid::TourChanged, this, &LivePanes::SaveTurnOrder);
    connect(&grid, &PaneGrid::Arranged, this, &LivePanes::ApplyDigitalZoom);
    connect(&grid, &PaneGrid::PaneClicked, &live, &LiveSource::ClearAlarmMark);
    connect(this, &LivePanes::PictureSizeChanged, this, &LivePanes::ApplyDigitalZoom);
    grid.SetEnlargeable([this](int channel) { return HasPicture(channel); });
    FollowChannelCount();
    ApplySystemSettings();
}

bool LivePanes::HasPicture(int channel) const {
    return site_.Live().Camera(channel).IsConnected() && !site_.Settings().Camera(channel)->HideCam;
}

ZoomRegion LivePanes::SavedRegion(int channel) const {
    const DigitalZoom zoom = site_.Settings().Camera(channel)->Zoom;
    const CViewer& pane = grid_.Pane(channel);
    return pane.IsLargePicture()
               ? ScreenControlRegionOf(zoom, kZoomPreview, pane.Filter()->VideoSize(), grid_.size())
               : RegionOf(zoom, kZoomPreview);
}

void LivePanes::FollowChannelCount() {
    const int known = grid_.ChannelCount();
    grid_.SetChannelCount(site_.ChannelCount());
    for (int channel = known; channel < grid_.ChannelCount(); ++channel) {
        connect(desk_.Feeds().Filter(channel).get(), &VornFilterObj::VideoSizeChanged, this,
                [this, channel] { emit PictureSizeChanged(channel); });
    }
    ApplyOptions();
    for (int channel = 0; channel < grid_.ChannelCount(); ++channel)
        ApplyCameraSettings(channel);
}

void LivePanes::ApplySystemSettings() {
    const auto system = site_.Settings().System();
    grid_.SetLayouts(system->SplitList);
    grid_.SetTurnInterval(std::chrono::seconds(system->SwitchInterval));
    ApplyOptions();
}

void LivePanes::ApplyOptions() {
    ViewerOptions options = desk_.Options();
    options.hairline = true;
    options.dateFormat = site_.Settings().System()->DateFormat;
    if (keptFont_) {
        options.font = keptFont_->font;
        options.textColour = keptFont_->colour;
    }
    for (int channel = 0; channel < grid_.ChannelCount(); ++channel)
        grid_.Pane(channel).SetOptions(options);
}

void LivePanes::ApplyCameraSettings(int channel) {
    if (channel >= grid_.ChannelCount())
        return;
    const auto camera = site_.Settings().Camera(channel);
    CViewer& pane = grid_.Pane(channel);
    const int source = camera->AttachedCh;
    const bool isAttached = camera->EnableCam && !camera->HideCam &&
                            camera->CameraType == CameraKind::Attached && source >= 0 &&
                            source < grid_.ChannelCount() && pane.AttachTo(&grid_.Pane(source));
    if (const auto& filter = desk_.Feeds().Filter(channel);
        !isAttached && (pane.Source() || pane.Filter() != filter))
        pane.LinkFilter(filter);
    pane.SetCaption(camera->Tag);
    pane.ShowCaption(camera->ShowTag);
    pane.ShowTime(camera->ShowTime);
    pane.ShowDate(camera->ShowDate);
    pane.SetActualSize(camera->OriginalSize);
    pane.SetZoom(SavedRegion(channel));
    ShowState(channel);
}

// An attached pane has its message and its marks from its source.
void LivePanes::ShowState(int channel) {
    if (channel >= grid_.ChannelCount())
        return;
    const ChannelState state = site_.Live().State(channel);
    CViewer& pane = grid_.Pane(channel);
    pane.SetRecording(state.recording);
    if (pane.Source())
        return;
    pane.SetMessage(state.message);
    pane.SetMotion(state.motion);
    if (state.alarmMark != pane.State().lamps.alarm)
        pane.SetAlarm(state.alarmMark);
}

void LivePanes::ApplyDigitalZoom() {
    for (int channel = 0; channel < grid_.ChannelCount(); ++channel)
        grid_.Pane(channel).SetZoom(SavedRegion(channel));
}

void LivePanes::SaveTurnOrder() {
    const SplitLayoutEntry& edited = *grid_.Pages().Layout();
    SplitLayoutList layouts = site_.Settings().System()->SplitList;
    SplitLayoutEntry* stored = LayoutOfKind(layouts, edited.Kind);
    if (!stored)
        return;
    stored->Tour = edited.Tour;
    site_.Settings().SaveSplitLayouts(layouts, desk_.WarnOnFailure());
}

}  // namespace kelvo
