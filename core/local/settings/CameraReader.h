#pragma once

#include <QThreadPool>

#include "core/site/LiveSource.h"
#include "core/site/SettingsService.h"

namespace kelvo {

// Reads the settings that live in cameras, without holding up the GUI thread or each other.
class CameraReader : public QObject {
public:
    // Of the settings only those that a camera keeps are filled in.
    using Answer = std::function<void(const ChannelSettings&, const CameraCapabilities&)>;

    CameraReader(LiveSource& live, int channelCount) : live_(live), rounds_(channelCount) {
        threads_.setMaxThreadCount(channelCount);
    }

    // Waits until the camera is connected. `answer` comes on the GUI thread, unless the query is let go.
    SettingsService::Query Read(int channel, const ChannelSettings& known, Answer answer);
    // How the camera's outputs switch, as it holds them, over `known`: `take` gets it on the GUI thread,
    // or nothing when the outputs cannot be read.
    void ReadOutputs(int channel, const sys_camera_set& known,
                     std::function<void(const std::optional<sys_camera_set>&)> take);
    // The channel's camera or its settings have changed: the reads under way start again.
    void Outdate(int channel) { ++rounds_.at(channel); }
    int Round(int channel) const { return rounds_.at(channel); }

private:
    struct Request {
        int channel;
        ChannelSettings known;
        Answer answer;
    };

    void Attempt(const std::weak_ptr<Request>& wanted);

    LiveSource& live_;
    std::vector<std::atomic<int>> rounds_;  // a save may outdate them from its own thread
    QThreadPool threads_;
};

}  // namespace kelvo
