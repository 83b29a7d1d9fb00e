#pragma once

#include <list>
#include <mutex>
#include <thread>

#include "core/optolink/Requests.h"
#include "core/optolink/onvif/Device.h"
#include "core/platform/Clock.h"

namespace kelvo::optolink::onvif {

// A camera's PTZ head and its focus. Any thread may call it.
class Head {
public:
    // The link's `stop` must have been requested before it goes.
    Head(SoapClient& client, std::stop_token stop) : client_(client), stop_(std::move(stop)) {}

    std::optional<PtzState> Read(const Device& device);
    bool Write(const Device& device, const PtzCommand& command);

private:
    struct Preset {
        QString token;
        QString name;
    };
    using Presets = std::map<int, Preset>;

    Element Send(const Device& device, const char* operation, std::vector<Element> arguments = {});
    struct MoveAnswer {
        Element answer;
        std::optional<QString> fault;
    };
    // A ContinuousMove, whose answer is awaited as long as any other. One that comes later is still heard:
    // the camera has carried out the move then, maybe after its stop went, which then goes again, unless
    // another move has gone since.
    MoveAnswer SendMove(const Device& device, std::vector<Element> arguments);
    void StopLateMove(const Device& device, uint64_t move);
    // Also while the link closes, as the head would go on moving, but then only briefly.
    Element SendLast(const QUrl& service, const Element& request);
    bool Stop(const Device& device, bool isLast = false);
    bool StepFocus(const Device& device, const PtzCommand& command);
    bool StopFocus(const Device& device);
    bool StopStep(const Device& device, bool isFocus);
    // A step that failed once it may have moved the head, by its stop or by the answer to its move: false,
    // and its second try, where the camera refused its stop, is its stop alone; its stop goes before the
    // next write in any case.
    bool Unstopped(const PtzCommand& step, bool isMoved);
    void WaitOutStep() const;
    QString Velocity(int direction) const;
    std::optional<Presets> ListPresets(const Device& device);
    bool WritePreset(const Device& device, const PtzCommand& command);

    SoapClient& client_;
    const std::stop_token stop_;
    std::atomic<int> speed_ = 4;              // 0 to 9; ours, since every move names its own
    std::atomic<bool> takesTimeouts_ = true;  // false once the head has refused one, for this link
    std::mutex mutex_;
    struct UnstoppedStep {
        PtzCommand step;
        bool isMoved;       // the camera took its move
        bool isTriedAgain;  // the camera refused its stop, so the write goes once more at once
        SteadyTime triedBy;
    };
    std::optional<UnstoppedStep> unstoppedStep_;  // the last write, when it was a step that failed so
    uint64_t moves_ = 0;                          // the moves sent, go-tos too
    bool isStoppedSince_ = false;                 // a stop has gone since the last move

    // Held through a write, so that a late move's second stop goes between the writes of the camera.
    std::mutex writeMutex_;
    // The moves whose answers are still heard; on the writes' thread.
    struct Watch {
        std::shared_ptr<std::atomic<bool>> isDone;
        std::jthread thread;
    };
    std::list<Watch> watches_;
};

}  // namespace kelvo::optolink::onvif
