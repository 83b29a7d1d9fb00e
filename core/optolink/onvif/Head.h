#pragma once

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
    bool StepFocus(const Device& device, int direction);
    void WaitOutStep() const;
    QString Velocity(int direction) const;
    std::optional<Presets> ListPresets(const Device& device);
    bool WritePreset(const Device& device, const PtzCommand& command);

    SoapClient& client_;
    const std::stop_token stop_;
    std::atomic<int> speed_ = 4;  // 0 to 9; ours, since every move names its own
};

}  // namespace kelvo::optolink::onvif
