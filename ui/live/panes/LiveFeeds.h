#pragma once

#include "core/site/Site.h"
#include "core/video/filter/LiveFeed.h"

namespace kelvo {

// Decodes a site's channels, once for all the windows that show them. Only watched channels are heard.
class LiveFeeds : public QObject {
    Q_OBJECT

public:
    LiveFeeds(Site& site, ProcThread& pool, SoundDevices& sound);

    const std::shared_ptr<VornFilterObj>& Filter(int channel) const {
        return feeds_.at(channel)->in.Filter();
    }
    // Each window hears one channel, or with a negative number none.
    void Listen(const QObject* window, int channel);
    // While held, the channels in use stay so although no window shows them any more: a window gone to
    // the tray still hears of their events, which may bring it back.
    void Hold(bool on);

private:
    struct Feed {
        Feed(ProcThread& pool, SoundDevices& sound) : in(pool, &sound) {}

        LiveFeed in;
        std::atomic<bool> audible = false;
        LiveSource::Subscription subscription;
    };

    void FollowChannelCount();
    void ApplySettings(int channel);
    void UpdateAudible();
    void TellUse(int channel);

    Site& site_;
    ProcThread& pool_;
    SoundDevices& sound_;
    std::vector<std::unique_ptr<Feed>> feeds_;
    std::map<const QObject*, int> listeners_;
    std::vector<bool> held_;  // by channel
};

}  // namespace kelvo
