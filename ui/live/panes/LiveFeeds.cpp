#include "ui/live/panes/LiveFeeds.h"

namespace kelvo {

LiveFeeds::LiveFeeds(Site& site, ProcThread& pool, SoundDevices& sound)
    : site_(site), pool_(pool), sound_(sound) {
    connect(&site, &Site::ChannelCountChanged, this, &LiveFeeds::FollowChannelCount);
    connect(&site.Settings(), &SettingsService::CameraChanged, this, &LiveFeeds::ApplySettings);
    connect(&site.Live(), &LiveSource::DisplayOverloadChanged, this, &LiveFeeds::UpdateAudible);
    FollowChannelCount();
}

void LiveFeeds::Listen(const QObject* window, int channel) {
    if (channel < 0)
        listeners_.erase(window);
    else
        listeners_[window] = channel;
    UpdateAudible();
}

void LiveFeeds::FollowChannelCount() {
    feeds_.resize(site_.ChannelCount());
    for (int channel = 0; channel < std::ssize(feeds_); ++channel) {
        if (feeds_[channel])
            continue;
        Feed& feed = *(feeds_[channel] = std::make_unique<Feed>(pool_, sound_));
        ApplySettings(channel);
        feed.subscription = site_.Live().Subscribe(channel, [&feed](const FramePtr& frame) {
            if (frame->type != FrameType::Audio || feed.audible)
                feed.in.Push(frame);
        });
        connect(feed.in.Filter().get(), &VornFilterObj::VideoNeedChanged, this,
                [this, channel] { TellUse(channel); });
        TellUse(channel);
    }
}

void LiveFeeds::TellUse(int channel) {
    const Feed& feed = *feeds_.at(channel);
    site_.Live().SetChannelUse(channel, feed.in.Filter()->IsVideoNeeded(), feed.audible);
}

void LiveFeeds::ApplySettings(int channel) {
    if (channel >= std::ssize(feeds_))
        return;
    const auto camera = site_.Settings().Camera(channel);
    LiveFeed& feed = feeds_[channel]->in;
    if (site_.GetFeatures().liveOverNetwork)
        feed.SetWatermarks(camera->PlayIFrameOnly ? kRemoteLowLatencyWatermarks : kRemoteWatermarks);
    else
        feed.SetWatermarks(camera->PlayIFrameOnly ? kKeyFramesOnlyWatermarks : kCameraWatermarks);
    feed.Filter()->SetMaskRegions(camera->MaskRect);
    if (feed.Filter()->DetectSettings() != camera->Detections)
        feed.Filter()->ApplyDetectSettings(camera->Detections);
}

void LiveFeeds::UpdateAudible() {
    const bool overloaded = site_.Live().IsDisplayOverloaded();
    for (int channel = 0; channel < std::ssize(feeds_); ++channel) {
        const auto hears = [&](const auto& listener) { return listener.second == channel; };
        const bool audible = !overloaded && std::ranges::any_of(listeners_, hears);
        if (feeds_[channel]->audible.exchange(audible) == audible)
            continue;
        if (!audible)
            Filter(channel)->FlushAudio();
        TellUse(channel);
    }
}

}  // namespace kelvo
