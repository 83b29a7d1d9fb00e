#include "core/optolink/Library.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>

#include "core/optolink/onvif/OnvifDriver.h"
#include "core/optolink/sim/SimulatedDriver.h"
#include "core/optolink/stream/StreamDriver.h"
#include "core/platform/Files.h"

namespace kelvo::optolink {
namespace {

std::function<void(FramePtr)> OneAtATime(FrameHandler handler, int channel) {
    return [handler = std::move(handler), channel, mutex = std::make_shared<std::mutex>()](FramePtr frame) {
        const std::lock_guard lock(*mutex);
        if (frame)
            handler(channel, std::move(frame));
    };
}

}  // namespace

Library::Library(const QString& folder, const Clock& clock)
    : clock_(clock),
      options_(LinkOptions::Parse(ReadFile(QDir(folder).filePath(LinkOptions::kFileName)).value_or(""))),
      motionAreas_(QDir(folder).filePath(MotionAreaFile::kFileName)) {
    av_log_set_level(AV_LOG_QUIET);  // its messages can quote an address with the login in it
    avformat_network_init();
}

Library::~Library() {
    avformat_network_deinit();
}

std::unique_ptr<Driver> Library::Open(const Endpoint& endpoint, int channel, FrameHandler handler) {
    const LinkContext context{channel,
                              options_,
                              clock_,
                              motionAreas_,
                              closing_.get_token(),
                              OneAtATime(std::move(handler), channel),
                              logins_.For(endpoint)};

    if (endpoint.address.startsWith(SimOptions::kScheme)) {
        auto camera = SimulatedAt(endpoint.address, channel);
        return camera ? std::make_unique<SimulatedDriver>(context, endpoint, std::move(camera)) : nullptr;
    }
    const std::vector<QUrl> urls = endpoint.StreamUrls();
    if (urls.empty())
        return nullptr;
    if (endpoint.IsBareHost())
        return std::make_unique<onvif::OnvifDriver>(context, endpoint);
    return std::make_unique<StreamDriver>(context, endpoint.videoStream,
                                          [urls](std::stop_token) { return StreamDriver::Located{urls}; });
}

std::shared_ptr<SimulatedCamera> Library::Simulated(int channel) const {
    const std::lock_guard lock(mutex_);
    const auto found = simulated_.find(channel);
    return found != simulated_.end() ? found->second.second : nullptr;
}

std::shared_ptr<SimulatedCamera> Library::SimulatedAt(const QString& address, int channel) {
    const std::lock_guard lock(mutex_);
    auto& [knownAddress, camera] = simulated_[channel];
    if (knownAddress != address) {
        const auto options = SimOptions::Parse(address, channel);
        knownAddress = address;
        camera = options ? std::make_shared<SimulatedCamera>(*options, clock_) : nullptr;
    }
    return camera;
}

}  // namespace kelvo::optolink
