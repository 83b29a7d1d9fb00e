#pragma once

#include <mutex>

#include "core/optolink/Requests.h"
#include "core/optolink/onvif/Device.h"

namespace kelvo::optolink::onvif {

// A camera's PTZ head and its focus. Any thread may call it.
class Head {
public:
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
    // Also while the link closes, as the head would go on moving, but then only briefly.
    Element SendLast(const QUrl& service, const Element& request);
    bool Stop(const Device& device, bool isLast = false);
    bool StepFocus(const Device& device, const PtzCommand& command);
    bool StopFocus(const Device& device);
    bool StopStep(const Device& device, bool isFocus);
    // A step that failed once it may have moved the head, by its stop or by the answer to its move: false,
    // and its second try is its stop alone.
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
        bool isMoved;  // the camera took its move
    };
    std::optional<UnstoppedStep> unstoppedStep_;  // the last write, when it was a step that failed so
};

}  // namespace kelvo::optolink::onvif
