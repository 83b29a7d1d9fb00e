#include "core/remote/settings/RemoteSettings.h"

#include "core/config/CameraFields.h"
#include "core/config/SettingsStore.h"
#include "core/config/files/SplitLayoutFile.h"
#include "core/foundation/Texts.h"
#include "core/foundation/Translator.h"
#include "core/site/SettingsChecks.h"

namespace kelvo::VORN_NET {

system_configure ClientDefaults(int monitorCount) {
    system_configure system{.SiteName = "Remote Program", .SystemLog = false, .MotionLog = false};
    system.MonitorCount = std::max(monitorCount, 1);
    system.LiveFormMon = system.PlayBackMon = system.EMapMon = system.MonitorCount - 1;
    system.ContactList = {
        {.From = "Kelvo Suite IVS", .Subject = "Event", .SendInterval = 30, .ListEnable = true}};
    return system;
}

// What this client puts over the recorder's values: previews and zooms, which are dropped at each new
// connection, and its own layouts.
class RemoteSettings::Previews {
public:
    std::array<Snapshot<std::optional<ChannelSettings>>, kMaxChannels> channels;
    std::array<Snapshot<std::optional<DigitalZoom>>, kMaxChannels> zooms;
    Snapshot<std::optional<SplitLayoutList>> layouts;
    Snapshot<std::optional<SplitLayoutList>> previewedLayouts;

    void Clear() {
        for (auto& channel : channels)
            channel.Set(std::nullopt);
        for (auto& zoom : zooms)
            zoom.Set(std::nullopt);
        previewedLayouts.Set(std::nullopt);
    }
};

RemoteSettings::RemoteSettings(CClientControl& control, int monitorCount)
    : control_(control),
      system_(control, ClientDefaults(monitorCount)),
      cameras_(control),
      previews_(std::make_unique<Previews>()) {
    connect(&system_, &SystemClient::Changed, this, &SettingsService::SystemChanged);
    connect(&system_, &SystemClient::Replaced, this, &SettingsService::SystemReplaced);
    connect(&cameras_, &CameraClient::Changed, this, &SettingsService::CameraChanged);
    connect(&cameras_, &CameraClient::Replaced, this, &SettingsService::ChannelReplaced);
    // Comes before the clients have cleared what they hold, and so before their signals.
    connect(&control, &CClientControl::Cleared, this, [this] {
        previews_->Clear();
        linkedBefore_.clear();
    });
    connect(&control, &CClientControl::ChannelCountChanged, this, [this] {
        // The list is good even when the file cannot be brought up to date.
        if (!layoutFolder_.isEmpty())
            static_cast<void>(ReadLayouts());
    });
}

Status RemoteSettings::UseLayoutFile(const QString& folder, QSize liveArea) {
    layoutFolder_ = folder;
    liveArea_ = liveArea;
    return ReadLayouts();
}

// Tours that name channels beyond the count are dropped, and layouts that need more panes are freed.
Status RemoteSettings::ReadLayouts() {
    SplitLayoutList layouts;
    const Status read = SplitLayoutFile(layoutFolder_, SplitRules::Client(control_.ChannelCount()))
                            .ReadScreenSplitSet(liveArea_, layouts);
    previews_->layouts.Set(std::move(layouts));
    emit SystemChanged();
    return read;
}

Status RemoteSettings::WriteLayouts(const SplitLayoutList& layouts) {
    previews_->layouts.Set(layouts);
    emit SystemChanged();
    if (layoutFolder_.isEmpty())
        return Status::Ok();
    return SplitLayoutFile(layoutFolder_, SplitRules::Client(control_.ChannelCount())).Save(layouts);
}

RemoteSettings::~RemoteSettings() = default;

std::shared_ptr<const system_configure> RemoteSettings::System() const {
    auto system = system_.System();
    const auto layouts = previews_->previewedLayouts.Get();
    const auto own = previews_->layouts.Get();
    if (!*layouts && !*own)
        return system;
    auto composed = std::make_shared<system_configure>(*system);
    composed->SplitList = *layouts ? **layouts : **own;
    return composed;
}

std::shared_ptr<const sys_camera_set> RemoteSettings::Camera(int channel) const {
    const auto preview = previews_->channels.at(channel).Get();
    const auto zoom = previews_->zooms.at(channel).Get();
    if (!*preview && !*zoom)
        return cameras_.Camera(channel);
    auto camera = std::make_shared<sys_camera_set>(*preview ? (*preview)->camera : *cameras_.Camera(channel));
    if (*zoom)
        camera->Zoom = **zoom;
    return camera;
}

void RemoteSettings::SaveZoom(int channel, const DigitalZoom& zoom, Done done) {
    previews_->zooms.at(channel).Set(zoom);
    emit CameraChanged(channel);
    if (done)
        done(Status::Ok());
}

void RemoteSettings::SaveSplitLayouts(const SplitLayoutList& layouts, Done done) {
    const Status written = WriteLayouts(layouts);
    if (done)
        done(written);
}

void RemoteSettings::LoadSystem(Done done) {
    system_.Load(std::move(done));
}

void RemoteSettings::SaveSystem(SystemEdit edit, Done done) {
    const auto layouts = previews_->layouts.Get();
    const SplitLayoutList own = *layouts ? **layouts : system_.System()->SplitList;
    const auto edited = std::make_shared<std::optional<SplitLayoutList>>();
    system_.Save(
        [edit, edited, own](system_configure& system) {
            system.SplitList = own;
            edit(system);
            *edited = system.SplitList;
        },
        [=, this](Status saved) {
            previews_->previewedLayouts.Set(std::nullopt);
            if (saved && logs_) {
                for (const auto& [kind, enabled] : kLogSwitches)
                    logs_->EnableLog(kind, system_.System().get()->*enabled);
            }
            if (saved && *edited && **edited != own)
                saved = WriteLayouts(**edited);
            emit SystemChanged();
            if (done)
                done(saved);
        });
}

void RemoteSettings::PreviewSplitLayouts(const std::optional<SplitLayoutList>& layouts) {
    if (layouts == *previews_->previewedLayouts.Get())
        return;
    previews_->previewedLayouts.Set(layouts);
    emit SystemChanged();
}

ChannelSettings RemoteSettings::StoredChannel(int channel) const {
    ChannelSettings stored = *cameras_.Channel(channel);
    if (const auto before = linkedBefore_.find(channel); before != linkedBefore_.end())
        fields::Connection(stored.camera) = fields::Connection(before->second);
    if (const auto zoom = previews_->zooms.at(channel).Get(); *zoom)
        stored.camera.Zoom = **zoom;
    return stored;
}

void RemoteSettings::LoadChannel(int channel, Done done) {
    cameras_.LoadChannel(channel, std::move(done));
}

SettingsService::Query RemoteSettings::QueryCamera(int channel, CapabilitiesAnswer answer) {
    auto query = std::make_shared<int>(channel);
    cameras_.LoadCamera(channel,
                        [this, answer, alive = std::weak_ptr<void>(query), channel](const Status& read) {
                            if (read && !alive.expired())
                                answer(cameras_.Capabilities(channel));
                        });
    return query;
}

void RemoteSettings::PreviewChannel(int channel, const ChannelSettings& edited) {
    const auto previewed = previews_->channels.at(channel).Get();
    ChannelSettings from = *previewed ? **previewed : StoredChannel(channel);
    ChannelSettings to = from;
    fields::Previewed(to.camera) = fields::Previewed(edited.camera);
    to.presetNames = edited.presetNames;
    if (to == from)
        return;
    previews_->channels[channel].Set(to);
    // The preset names were sent with their presets; the alarm points' presets go from here.
    from.presetNames = to.presetNames;
    SendHeadChanges(channel, from, to);
    emit CameraChanged(channel);
}

// What the camera's head keeps: its presets, and the preset of each alarm point.
void RemoteSettings::SendHeadChanges(int channel, const ChannelSettings& from, const ChannelSettings& to) {
    for (int number = 1; number < std::ssize(to.presetNames); ++number) {
        const QString& name = to.presetNames[number];
        // An empty name was never read from the camera.
        if (name == from.presetNames[number] || name.isEmpty())
            continue;
        if (name == kUnsetPreset)
            control_.Send({channel, Command::SetPTZRemove, int32_t(number)});
        else
            control_.Send({channel, Command::SetPTZPreset, int32_t(number), name});
    }
    for (int point = 1; point <= sys_camera_set::kAlarmPointCount; ++point) {
        const int preset = to.camera.AlarmPointPreset[point];
        if (preset != from.camera.AlarmPointPreset[point])
            control_.Send({channel, Command::SetPTZ_ALARM_PRESET, int32_t(point), int32_t(preset)});
    }
}

void RemoteSettings::Reconnect(int channel, const ChannelSettings& edited) {
    const auto previewed = previews_->channels.at(channel).Get();
    ChannelSettings to = *previewed ? **previewed : StoredChannel(channel);
    fields::Display(to.camera) = fields::Display(edited.camera);
    fields::PtzKeys(to.camera) = fields::PtzKeys(edited.camera);
    fields::Connection(to.camera) = fields::Connection(edited.camera);
    previews_->channels[channel].Set(to);
    linkedBefore_.try_emplace(channel, cameras_.Channel(channel)->camera);
    emit CameraChanged(channel);
    SendLink(channel, to.camera);
}

void RemoteSettings::SendLink(int channel, const sys_camera_set& link) {
    cameras_.Reconnect(
        channel,
        [link](ChannelSettings& stored) { fields::Connection(stored.camera) = fields::Connection(link); },
        {});
}

void RemoteSettings::RevertChannels() {
    for (const auto& [channel, before] : std::exchange(linkedBefore_, {})) {
        if (fields::Connection(cameras_.Channel(channel)->camera) != fields::Connection(before))
            SendLink(channel, before);
    }
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        const auto previewed = previews_->channels[channel].Get();
        if (!*previewed)
            continue;
        previews_->channels[channel].Set(std::nullopt);
        SendHeadChanges(channel, **previewed, StoredChannel(channel));
        emit CameraChanged(channel);
    }
}

// The channels go side by side, each on its own connection, and the save ends once all have.
void RemoteSettings::SaveChannels(std::map<int, ChannelEdit> edits, Done done) {
    if (std::ranges::any_of(edits, [this](const auto& edit) {
            return edit.first < 0 || edit.first >= control_.ChannelCount();
        }))
        return done ? done(InvalidValue("Ch")) : void();
    struct Join {
        size_t open;
        std::map<int, ChannelSaveEnd> ends;
        Done done;
    };
    const auto join = std::make_shared<Join>(Join{edits.size(), {}, std::move(done)});
    const auto end = [this, join] {
        const Status saved = SaveStatus(join->ends);
        if (saved)
            RevertChannels();
        if (join->done)
            join->done(saved);
    };
    if (edits.empty())
        return end();
    for (auto& [channel, edit] : edits) {
        cameras_.SaveAndTell(channel, std::move(edit), [=, this](const ChannelSaveEnd& ended) {
            if (ended.IsSaved())
                linkedBefore_.erase(channel);
            join->ends[channel] = ended;
            if (--join->open == 0)
                end();
        });
    }
}

void RemoteSettings::SaveDetections(std::map<int, DetectionsEdit> edits, Done done) {
    cameras_.SaveDetections(std::move(edits), std::move(done));
}

void RemoteSettings::LoadDetections(Done done) {
    cameras_.LoadDetections(std::move(done));
}

// The page that shows the folders shows the days to keep too: both are asked at once, and the answer waits
// for both. Days that do not come leave those last known, but no save takes its change over those.
void RemoteSettings::LoadFolders(FoldersAnswer answer) {
    struct Join {
        FoldersAnswer answer;
        std::optional<std::optional<std::vector<FolderInfo>>> folders;
        bool hasDays = false;

        void AnswerOnceBoth() {
            if (folders && hasDays)
                answer(*folders);
        }
    };
    const auto join = std::make_shared<Join>(Join{std::move(answer)});
    system_.LoadKeepDays([this, join](const Status& loaded) {
        areDaysRead_ = bool(loaded);
        join->hasDays = true;
        join->AnswerOnceBoth();
    });
    system_.LoadFolders([join](const auto& folders) {
        join->folders = folders;
        join->AnswerOnceBoth();
    });
}

void RemoteSettings::MeasureFolders(std::vector<FolderInfo>, FoldersAnswer answer) {
    system_.LoadFolders(std::move(answer));
}

// The folders are the recorder's own business: only the days to keep travel, and only when they change.
void RemoteSettings::SaveStorage(StorageSettings storage, Done done) {
    if (const Status sound = CheckStorage({{}, storage.keepDaysEnabled, storage.keepDays}); !sound)
        return done ? done(sound) : void();
    if (!areDaysRead_) {
        return done ? done(Status::Failure(
                          Translate("The days to keep were not saved: the recorder did not answer.")))
                    : void();
    }
    const auto known = System();
    if (known->KeepVideoDaysEnable == storage.keepDaysEnabled && known->KeepVideoDays == storage.keepDays)
        return done ? done(Status::Ok()) : void();
    system_.SaveKeepDays(storage.keepDaysEnabled, storage.keepDays, [=, this](const Status& saved) {
        emit SystemChanged();
        if (done)
            done(saved);
    });
}

}  // namespace kelvo::VORN_NET
