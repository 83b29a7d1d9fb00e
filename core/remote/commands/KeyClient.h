#pragma once

#include <mutex>

#include "core/remote/commands/LiveClient.h"
#include "core/video/camera/CCameraImpl.h"

namespace kelvo::VORN_NET {

// What a channel's camera has for a user to press or to wire up.
struct CameraFittings {
    int dvrChannels = 0;  // stays 0 without the right Control
    int inputs = 0;
    int outputs = 0;

    bool operator==(const CameraFittings&) const = default;
};

// Why a PTZ click was not sent.
enum class PtzRefusal {
    Unanswered,  // the answer before it is missing
    NotAllowed,  // the login's rights do not let it control the camera
};

// Sends PTZ operations, presets, DVR keys and outputs, and mirrors each camera's fittings whenever it
// comes on line. Any thread may call it, and nothing waits. `done` tells, on the GUI thread, whether the
// recorder has received the request, not whether the camera has.
class KeyClient : public QObject {
    Q_OBJECT

public:
    KeyClient(CClientControl& control, const LiveClient& live);

    // An operation that no request carries, or that lacks its argument, is not sent. A stop goes at once,
    // or, when the channel's line is down, once it is back; a start that it ends and that still waits
    // to be sent never goes.
    void PTZControl(int channel, PtzOperation operation, const PtzArgument& argument = {},
                    WriteDone done = {});
    void SendDVRKey(int channel, DvrKey key);
    // With the right Setting the recorder also stores the record's reactions to motion and alarm inputs:
    // it must be one that has come from the recorder. `done` also tells whether the request went out,
    // and so may have been carried out without an answer.
    using OutputDone = std::function<void(bool taken, bool isSent)>;
    void SetOutputState(int channel, const sys_camera_set& settings, OutputDone done = {});

    CameraFittings Fittings(int channel) const { return *fittings_.at(channel).Get(); }

signals:
    void FittingsChanged(int channel);
    // A PTZ click was refused, never sent: the user is to be told, once for the clicks refused together
    // for one reason. A start that its stop has ended is no refusal, nor is a stop refused for rights,
    // as letting a key go says nothing either.
    void PtzRefused(int channel, kelvo::VORN_NET::PtzRefusal why);

private:
    void Write(int channel, const std::optional<Request>& request, WriteDone done);
    void SendOwedStops(int channel);
    void TellRefused(int channel, PtzRefusal why);
    void Follow(Command command, int CameraFittings::*count);
    void AskFittings(int channel) const;
    void SetFittings(int channel, const CameraFittings& fittings);

    CClientControl& control_;
    std::array<Snapshot<CameraFittings>, kMaxChannels> fittings_;
    std::array<bool, kMaxChannels> online_{};
    // Per channel, the PTZ requests that are not over yet; ended once a stop of theirs has come, and
    // only then: any other that is refused is told of.
    struct PtzWrite {
        Command command;
        std::shared_ptr<bool> isEnded;
    };
    std::array<std::vector<PtzWrite>, kMaxChannels> ptzWrites_;
    // Per channel, the stops that could not go as the line was down, for when it is back.
    std::array<std::vector<Command>, kMaxChannels> owedStops_;
    std::mutex ptzMutex_;  // for ptzWrites_, the flags and owedStops_
    std::array<std::array<bool, 2>, kMaxChannels> refusalToTell_{};  // on the GUI thread, by PtzRefusal
};

}  // namespace kelvo::VORN_NET
