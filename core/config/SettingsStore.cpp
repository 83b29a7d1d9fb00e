#include "core/config/SettingsStore.h"

#include "core/config/CameraFields.h"
#include "core/config/files/DetectFile.h"
#include "core/config/users/UserTableEditor.h"

namespace kelvo {
namespace {

constexpr auto kUnsetCameraKind = CameraKind(-1);

}  // namespace

SettingsStore::SettingsStore(const QString& folder, int channelCount, int monitorCount, CLogFileManager& logs,
                             const Clock& clock)
    : monitorCount_(std::max(monitorCount, 1)),
      logs_(logs),
      folder_(folder, logs),
      cameraFile_(folder_),
      scheduleFile_(folder_, clock),
      systemFile_(folder_),
      splitFile_(folder, SplitRules::Recorder(channelCount)),
      userFile_(folder_),
      cameras_(CameraList(channelCount)),
      previews_(channelCount),
      schedules_(CertainSchedules(channelCount)) {}

template <class Value, class Step>
Status SettingsStore::Change(Snapshot<Value>& value, const Step& step) {
    const std::lock_guard guard(changeMutex_);
    Value copy = *value.Get();
    Status status = step(copy);
    if (status)
        value.Set(std::move(copy));
    return status;
}

void SettingsStore::ReadScreenSplitSet(QSize liveArea) {
    EditSystem([&](system_configure& settings) {
        if (const Status written = splitFile_.ReadScreenSplitSet(liveArea, settings.SplitList); !written)
            folder_.Log(written.Message());
    });
}

Status SettingsStore::Load(const PasswordPrompt& askAdminPassword) {
    Status status = Change(schedules_, [&](auto& schedules) { return scheduleFile_.Load(schedules); });
    if (status)
        status = Change(cameras_, [&](auto& cameras) { return LoadCameras(cameras); });
    if (status)
        status = Change(users_, [&](auto& users) { return userFile_.Load(users, askAdminPassword); });
    if (status)
        status = Change(system_, [&](auto& settings) { return LoadSystem(settings); });
    return status;
}

std::shared_ptr<const sys_camera_set> SettingsStore::Camera(int channel) const {
    const std::shared_ptr<const CameraList> cameras = Cameras();
    const auto preview = previews_.at(channel).Get();
    if (!*preview)
        return {cameras, &cameras->at(channel)};

    auto camera = std::make_shared<sys_camera_set>(cameras->at(channel));
    fields::Previewed(*camera) = fields::Previewed(**preview);
    fields::Connection(*camera) = fields::Connection(**preview);
    return camera;
}

void SettingsStore::PreviewCamera(int channel, std::optional<sys_camera_set> preview) {
    previews_.at(channel).Set(std::move(preview));
}

Status SettingsStore::SaveCameraSettings(const Edit<CameraList>& edit) {
    return Change(cameras_, [&](CameraList& cameras) {
        edit(cameras);
        return cameraFile_.Save(cameras);
    });
}

Status SettingsStore::SaveDetectConfig(const Edit<CameraList>& edit) {
    return Change(cameras_, [&](CameraList& cameras) {
        edit(cameras);
        return SaveDetectFile(folder_, cameras);
    });
}

Status SettingsStore::SaveChannelZoom(int channel, const DigitalZoom& zoom) {
    return Change(cameras_, [&](CameraList& cameras) {
        cameras.at(channel).Zoom = zoom;
        return cameraFile_.SaveZoom(channel, zoom);
    });
}

Status SettingsStore::SaveSchedule(const Edit<CertainSchedules>& edit) {
    return Change(schedules_, [&](CertainSchedules& schedules) {
        edit(schedules);
        return scheduleFile_.Save(schedules);
    });
}

Status SettingsStore::SaveSystemConfig(const Edit<system_configure>& edit) {
    return Change(system_, [&](system_configure& settings) {
        edit(settings);
        return WriteSystem(settings);
    });
}

Status SettingsStore::SaveUserGroup(const UserTable& users) {
    if (const UserVerdict refusal = CheckUserTable(users))
        return Status::Failure(RefusalText(*refusal));
    return Change(users_, [&](UserTable& table) {
        table = users;
        return userFile_.Save(table);
    });
}

void SettingsStore::EditCamera(int channel, const Edit<sys_camera_set>& edit) {
    std::ignore = Change(cameras_, [&](CameraList& cameras) {
        edit(cameras.at(channel));
        return Status::Ok();
    });
}

void SettingsStore::EditSystem(const Edit<system_configure>& edit) {
    std::ignore = Change(system_, [&](system_configure& settings) {
        edit(settings);
        return Status::Ok();
    });
}

Status SettingsStore::LoadCameras(CameraList& cameras) {
    Status loaded = cameraFile_.Load(cameras);
    for (sys_camera_set& camera : cameras) {
        if (camera.CameraType == kUnsetCameraKind)
            camera.CameraType = CameraKind::Normal;
        camera.HideCam = false;
    }
    LoadDetectFile(folder_, cameras);
    return loaded;
}

Status SettingsStore::LoadSystem(system_configure& settings) {
    Status loaded = systemFile_.Load(settings);
    settings.RTSPServer = false;
    settings.MonitorCount = monitorCount_;
    for (int* monitor :
         {&settings.LiveFormMon, &settings.PlayBackMon, &settings.EMapMon, &settings.MultipleLiveMon})
        *monitor = std::min(*monitor, monitorCount_ - 1);
    return loaded;
}

Status SettingsStore::WriteSystem(const system_configure& settings) {
    Status saved = splitFile_.Save(settings.SplitList);
    if (saved)
        saved = systemFile_.Save(settings);
    if (saved) {
        for (const auto& [kind, enabled] : kLogSwitches)
            logs_.EnableLog(kind, settings.*enabled);
    }
    return saved;
}

}  // namespace kelvo
