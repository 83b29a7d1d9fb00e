#pragma once

#include <map>
#include <mutex>

#include "core/commands/OutputBlock.h"
#include "core/remote/commands/LiveClient.h"
#include "core/remote/commands/StepTimer.h"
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
    Unanswered,     // the answer before it is missing
    NotAllowed,     // the login's rights do not let it control the camera
    NotCarriedOut,  // it went, and the recorder did not carry it out, as it came too late
    GivenUp,        // the recorder answered it, but the camera's queue held it until it was too late
};

// Sends PTZ operations, presets, DVR keys and outputs, and mirrors each camera's fittings whenever it
// comes on line. Any thread may call it, and nothing waits. `done` tells, on the GUI thread, whether the
// recorder has received the request, not whether the camera has.
class KeyClient : public QObject {
    Q_OBJECT

public:
    KeyClient(CClientControl& control, const LiveClient& live);

    // An operation that no request carries, or that lacks its argument, is not sent. A stop goes at once;
    // one of a scan, a patrol or a tour that finds the channel's line down, or gets no answer, goes again
    // once the line is back. A start that a stop ends and that still waits to be sent never goes. The start
    // of a held move, once it has gone, goes again on its connection while the move is held, as the recorder
    // stops a move that its client has stopped asking for.
    void PTZControl(int channel, PtzOperation operation, const PtzArgument& argument = {},
                    WriteDone done = {});
    void SendDVRKey(int channel, DvrKey key);
    // The outputs. The recorder tells how it holds them (CameraClient reads that), and judges each
    // "SetGPIO" against it. With the right Setting it also stores the record's reactions to motion and
    // alarm inputs: `settings` must be one that has come from the recorder. `done` also tells how the
    // request ended: one that went out unanswered may have been carried out.
    using OutputEnd = std::function<void(bool taken, RequestEnd end)>;
    // The same, telling only whether the request went out.
    using OutputDone = std::function<void(bool taken, bool isSent)>;
    // A click of the outputs in `clicked`: the states of `settings` are those that the click asks for.
    // Those clicked of one that went out unanswered are not known until the recorder tells them again.
    // Where `mayGo` says no as the click would go out, it is not sent.
    void SetOutputState(int channel, const sys_camera_set& settings, OutputSet clicked, OutputEnd done = {},
                        std::function<bool()> mayGo = {});
    // A save of the mode, the interval and the reactions of `settings`, with the states that the recorder
    // holds, all at rest in delay mode, so that it switches no output. Where `mayGo` says no as the save
    // would go out, it is not sent.
    void SaveOutputs(int channel, const sys_camera_set& settings, OutputDone done,
                     std::function<bool()> mayGo = {});
    // A click that names what it does: `output` and what its label showed. For a recorder that answers the
    // line's beats; it goes at once, waiting for no read. `done` gets the outputs as the recorder holds
    // them after it, where it answered, and how the request ended. One that went out unanswered leaves
    // the output unknown until the recorder tells the outputs again.
    using ClickDone = std::function<void(const std::optional<OutputsAfter>& after, RequestEnd end)>;
    void ClickOutput(int channel, const OutputClickBlock& click, ClickDone done);
    OutputSet UnknownOutputs(int channel) const;
    // For a read of the outputs that is asked now, to hand to TakeOutputsRead with its answer.
    uint64_t OutputsReadMark(int channel) const;
    // The recorder has told the outputs' states again, in answer to a read asked at `mark`. A read asked
    // before a click went unanswered may tell the states from before that click, so it leaves them unknown.
    void TakeOutputsRead(int channel, uint64_t mark);
    // The answer of a click that came after its wait, by the echo that it brings: it tells the states as they
    // stand after that click, so it leaves none unknown where no click sent since went unanswered.
    void TakeLateClick(int channel, int32_t echo);

    CameraFittings Fittings(int channel) const { return *fittings_.at(channel).Get(); }
    // They are asked as the channel's connection is made and as its camera comes on line. A recorder may
    // learn a camera's outputs only after its picture, so a window that shows none asks again.
    void AskFittings(int channel) const;

signals:
    void FittingsChanged(int channel);
    // A PTZ click was refused, never sent: the user is to be told, once for the clicks refused together
    // for one reason. A start that its stop has ended is no refusal, nor is a stop refused for rights,
    // as letting a key go says nothing either.
    void PtzRefused(int channel, kelvo::VORN_NET::PtzRefusal why);
    // A PTZ click went out and got no answer in time: the camera may have carried it out. Told once for
    // the clicks given up together; not for a stop, which goes again.
    void PtzUnconfirmed(int channel);
    // A DVR key reached the recorder and was not carried out, for NotCarriedOut or GivenUp. Told once for
    // the keys refused together.
    void DvrKeyRefused(int channel, kelvo::VORN_NET::PtzRefusal why);

private:
    void Write(int channel, const std::optional<Request>& request, WriteDone done,
               std::function<void()> sent = {});
    void SendOwedStops(int channel);
    void RepeatHeld(int channel, uint64_t hold, ClientHandle connection);
    // Without `why`, that a click went unanswered.
    void TellRefused(int channel, std::optional<PtzRefusal> why, bool isDvr = false);
    // From a notice that the recorder did not carry out a request of `link`.
    void OnNotCarriedOut(int link, Bytes payload, PtzRefusal why);
    void Follow(Command command, int CameraFittings::*count);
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
    // Per channel, the stops of programmes that could not go or got no answer, for when the line is back.
    std::array<std::vector<Command>, kMaxChannels> owedStops_;
    // Per channel, the held move whose key has not been let go.
    struct Hold {
        Command start;
        uint64_t id;
    };
    std::array<std::optional<Hold>, kMaxChannels> holds_;
    // Per channel, the start of the last held move, once it has gone again.
    std::array<std::optional<Command>, kMaxChannels> repeated_;
    uint64_t lastHold_ = 0;
    // Per channel, the starts that the last held move sent, and how many of them the recorder gave up unsent
    // as its camera's queue held them: a move none of whose starts went is told of once, as its key is let
    // go, as a step is.
    struct HeldStarts {
        std::optional<Command> start;
        int sent = 0;
        int givenUp = 0;
        bool isLetGo = false;
    };
    std::array<HeldStarts, kMaxChannels> heldStarts_;
    // Whether the held move of `channel` is now to be told of as not carried out; once.
    bool IsHeldMoveDropped(int channel);
    std::mutex ptzMutex_;  // for ptzWrites_, the flags, owedStops_, holds_, repeated_ and heldStarts_
    // On the GUI thread, by PtzRefusal, and last for a click that went unanswered; then for DVR keys.
    static constexpr size_t kUnansweredToTell = 4;
    static constexpr size_t kDvrToTell = 5;
    std::array<std::array<bool, 7>, kMaxChannels> refusalToTell_{};

    void SendOutputs(int channel, const sys_camera_set& block, OutputSet clicked, OutputEnd done,
                     std::function<bool()> mayGo = {});

    mutable std::mutex outputMutex_;  // for unknownOutputs_, unknownMarks_ and unansweredClicks_
    std::array<OutputSet, kMaxChannels> unknownOutputs_;
    std::array<uint64_t, kMaxChannels> unknownMarks_{};  // counts the clicks that went unanswered
    // Per channel, the clicks that went unanswered, by their echo, with the mark that each left.
    std::array<std::map<int32_t, uint64_t>, kMaxChannels> unansweredClicks_;

    StepTimer repeats_;  // last, as its steps use the others
};

}  // namespace kelvo::VORN_NET
