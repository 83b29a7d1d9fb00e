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
};

}  // namespace kelvo
