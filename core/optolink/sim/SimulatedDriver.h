#pragma once

#include <atomic>

#include "core/optolink/Endpoint.h"
#include "core/optolink/MotionWatch.h"
#include "core/optolink/sim/Feed.h"
#include "core/optolink/sim/SimulatedCamera.h"

namespace kelvo::optolink {

// A link to a SimulatedCamera, which runs while it has one.
class SimulatedDriver : public Driver {
public:
    SimulatedDriver(LinkContext context, const Endpoint& endpoint, std::shared_ptr<SimulatedCamera> camera);

    void Interrupt() override { thread_.request_stop(); }
    LinkStatus GetStatus() const override;
    Capabilities GetCapabilities() const override;
    void SetAudioDelivery(bool on) override { audioOn_ = on; }
    bool EnableTalkBack(bool on) override;
    bool SendTalkBack(Bytes block) override;

    std::optional<VideoState> ReadVideo() override;
    std::optional<ImageAdjust> ReadImageAdjust() override;
    std::optional<CcdOptions> ReadCcdOptions() override;
    std::optional<MotionState> ReadMotionAreas() override;
    std::optional<PtzState> ReadPtz() override;
    std::optional<Outputs> ReadOutputs() override;
    std::optional<std::vector<Detection>> ReadDetections() override;
    std::optional<RemoteDiskInfo> ReadDiskInfo() override;
    std::optional<std::vector<Cgi_EventInfo>> ReadDiskEvents(int disk) override;
    std::optional<CardFileSet> ReadCardList() override;
    std::optional<QByteArray> ReadCardFile(const QString& name) override;

    bool WriteVideo(const VideoSettings& video) override;
    bool WriteImageAdjust(const ImageAdjust& image) override;
    bool WriteCcdOptions(const CcdOptions& options) override;
    bool WriteMotionAreas(const MotionAreaSet& areas) override;
    bool WritePtz(const PtzCommand& command) override;
    bool WriteDvrKey(const DvrCommand& command) override;
    bool WriteOutputs(const Outputs& outputs) override;
    bool SwitchOutputs(const OutputSwitch& states) override;
    bool WriteDetection(const Detection& detection) override;
    std::optional<QString> LastRefusal() const override;

private:
    // The camera's lock when it answers a request now, after any hold; else a lock that is not held.
    // As a temporary it guards the whole expression that it stands in.
    std::unique_lock<std::mutex> Serve();
    // With the lock.
    bool Note(bool taken, SimulatedCamera::Request request);
    std::vector<QSize> Sizes() const;

    void Run(std::stop_token stop);
    void PerformScript(Ticks from, Ticks to);
    Shot Advance(Ticks span);
    void Send(Feed& feed, const Shot& shot);

    const LinkContext context_;
    const std::shared_ptr<SimulatedCamera> camera_;
    const bool loggedIn_;
    std::atomic<bool> audioOn_ = false;
    MotionWatch motion_{context_};
    TVornThread thread_;
    std::stop_callback<std::function<void()>> onClosing_{context_.libraryClosing,
                                                         [this] { SimulatedDriver::Interrupt(); }};
};

}  // namespace kelvo::optolink
