#pragma once

#include <condition_variable>

#include "core/optolink/onvif/Head.h"
#include "core/optolink/onvif/Relays.h"
#include "core/optolink/stream/StreamDriver.h"

namespace kelvo::optolink::onvif {

// A camera that is known by its host alone. Before each attempt to connect it is asked, through ONVIF, for
// its stream and its services. When it does not answer it is a plain stream at that host's root.
class OnvifDriver : public Driver {
public:
    OnvifDriver(const LinkContext& context, const Endpoint& endpoint);
    ~OnvifDriver() override;

    void Interrupt() override;
    LinkStatus GetStatus() const override;
    std::optional<LinkFailure> LastFailure() const override { return stream_->LastFailure(); }
    Capabilities GetCapabilities() const override;
    bool TellEventsAgain() override;
    void SetAudioDelivery(bool on) override { stream_->SetAudioDelivery(on); }

    std::optional<VideoState> ReadVideo() override;
    std::optional<ImageAdjust> ReadImageAdjust() override;
    std::optional<CcdOptions> ReadCcdOptions() override;
    // A camera that reports motion has its areas set in its own pages, and none here.
    std::optional<MotionState> ReadMotionAreas() override;
    std::optional<PtzState> ReadPtz() override;
    std::optional<Outputs> ReadOutputs() override;

    bool WriteVideo(const VideoSettings& settings) override;
    bool WriteImageAdjust(const ImageAdjust& image) override;
    bool WriteCcdOptions(const CcdOptions& options) override;
    bool WriteMotionAreas(const MotionAreaSet& areas) override;
    bool WritePtz(const PtzCommand& command) override;
    bool WriteOutputs(const Outputs& outputs) override;
    bool SwitchOutputs(const OutputSwitch& states) override;
    std::optional<QString> LastRefusal() const override;

private:
    StreamDriver::Located Locate();
    void WatchEvents();
    // Null while no ONVIF camera has answered.
    std::shared_ptr<const Device> Known() const;

    const LinkContext context_;
    const Endpoint endpoint_;
    std::stop_source stop_;
    SoapClient client_;
    Head head_{client_, stop_.get_token()};
    Relays relays_{client_, stop_.get_token(), [this] { ++outputsRound_; }};

    mutable std::mutex mutex_;
    std::condition_variable_any described_;
    std::shared_ptr<const Device> device_;
    std::atomic<bool> loginRefused_ = false;
    std::atomic<uint32_t> outputsRound_ = 0;
    std::atomic<uint32_t> outputsModesRound_ = 0;
    std::atomic<bool> tellEventsAgain_ = false;
    std::optional<SteadyTime> eventsFailingSince_;  // under mutex_

    std::optional<StreamDriver> stream_;
    TVornThread events_;
    std::stop_callback<std::function<void()>> onClosing_{context_.libraryClosing,
                                                         [this] { stop_.request_stop(); }};
};

}  // namespace kelvo::optolink::onvif
