#pragma once

#include <QByteArray>
#include <functional>

#include "core/optolink/Requests.h"

namespace kelvo::optolink {

// Gets every frame of a link, one call at a time, on the link's own threads. A system frame comes
// first after every connect and every change of format. It must not block or close the link.
using FrameHandler = std::function<void(int channel, FramePtr frame)>;

// One open link to a camera. It connects by itself, and again whenever it has to.
//
// Any thread may call anything. Reads and writes wait for the camera; the other operations answer at
// once. What a camera cannot do fails, and so does everything that a driver does not override.
class Driver {
public:
    // Takes less than a second. No frame comes after it.
    virtual ~Driver() = default;

    // The link is about to go: calls that wait for the camera give up.
    virtual void Interrupt() = 0;

    virtual LinkStatus GetStatus() const = 0;
    // Of the last attempt that failed, since the last link; nothing while linked or before one has failed.
    virtual std::optional<LinkFailure> LastFailure() const { return {}; }
    virtual Capabilities GetCapabilities() const { return {}; }
    // The events were ended behind the driver's back, as their picture was lost: those that it holds on
    // are told on once more. False where the driver follows no events of the camera.
    virtual bool TellEventsAgain() { return false; }
    // Off at first. System frames describe the camera's sound either way.
    virtual void SetAudioDelivery(bool on) = 0;
    virtual bool EnableTalkBack(bool /*on*/) { return false; }
    virtual bool SendTalkBack(Bytes /*block*/) { return false; }

    virtual std::optional<VideoState> ReadVideo() { return {}; }
    virtual std::optional<ImageAdjust> ReadImageAdjust() { return {}; }
    virtual std::optional<CcdOptions> ReadCcdOptions() { return {}; }
    virtual std::optional<MotionState> ReadMotionAreas() { return {}; }
    virtual std::optional<PtzState> ReadPtz() { return {}; }
    virtual std::optional<Outputs> ReadOutputs() { return {}; }
    virtual std::optional<std::vector<Detection>> ReadDetections() { return {}; }
    virtual std::optional<RemoteDiskInfo> ReadDiskInfo() { return {}; }
    virtual std::optional<std::vector<Cgi_EventInfo>> ReadDiskEvents(int /*disk*/) { return {}; }
    virtual std::optional<CardFileSet> ReadCardList() { return {}; }
    virtual std::optional<QByteArray> ReadCardFile(const QString& /*name*/) { return {}; }

    virtual bool WriteVideo(const VideoSettings&) { return false; }
    // False also when the camera took only those that it has.
    virtual bool WriteImageAdjust(const ImageAdjust&) { return false; }
    virtual bool WriteCcdOptions(const CcdOptions&) { return false; }
    virtual bool WriteMotionAreas(const MotionAreaSet&) { return false; }
    virtual bool WritePtz(const PtzCommand&) { return false; }
    virtual bool WriteDvrKey(const DvrCommand&) { return false; }
    virtual bool WriteOutputs(const Outputs&) { return false; }
    virtual bool SwitchOutputs(const OutputSwitch&) { return false; }
    virtual bool WriteDetection(const Detection&) { return false; }
    // Why the last write made on the calling thread failed, as the camera put it; nothing when the
    // camera did not answer it, and so may have carried it out.
    virtual std::optional<QString> LastRefusal() const { return {}; }
};

}  // namespace kelvo::optolink
