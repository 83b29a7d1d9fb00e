#include "core/local/settings/CameraReader.h"

#include <QTimer>

namespace kelvo {
namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(100);

// A camera without outputs, or whose outputs cannot be read, shows them as they were known.
std::optional<ChannelSettings> ReadCamera(CCamera& camera, ChannelSettings settings) {
    const bool read = camera.GetVideoSettings(settings.camera) &&
                      camera.GetMotionAreas(settings.motionAreas) &&
                      camera.GetPTZSettings(settings.camera, settings.presetNames);
    camera.GetOutputState(settings.camera);
    return read && camera.IsConnected() ? std::optional(settings) : std::nullopt;
}

}  // namespace

SettingsService::Query CameraReader::Read(int channel, const ChannelSettings& known, Answer answer) {
    const auto request = std::make_shared<Request>(Request{channel, known, std::move(answer)});
    Attempt(request);
    return request;
}

void CameraReader::ReadOutputs(int channel, const sys_camera_set& known,
                               std::function<void(const std::optional<sys_camera_set>&)> take) {
    CCamera* camera = &live_.Camera(channel);
    threads_.start([=, this] {
        sys_camera_set read = known;
        const bool isRead = camera->GetOutputState(read);
        QMetaObject::invokeMethod(this, std::bind(take, isRead ? std::optional(read) : std::nullopt));
    });
}

void CameraReader::Attempt(const std::weak_ptr<Request>& wanted) {
    const auto request = wanted.lock();
    if (!request)
        return;
    const int channel = request->channel;
    CCamera* camera = &live_.Camera(channel);
    const auto retry = [=, this] {
        QTimer::singleShot(kRetryInterval, this, [=, this] { Attempt(wanted); });
    };
    if (!camera->IsConnected())
        return retry();

    const auto finish = [=, this,
                         round = rounds_[channel].load()](const std::optional<ChannelSettings>& read) {
        if (!read || round != rounds_[channel])
            retry();
        else if (const auto stillWanted = wanted.lock())
            stillWanted->answer(*read, CameraCapabilities::Of(*camera));
    };
    threads_.start([=, this, known = request->known] {
        QMetaObject::invokeMethod(this, std::bind_front(finish, ReadCamera(*camera, known)));
    });
}

}  // namespace kelvo
