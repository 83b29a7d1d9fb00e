#include "core/local/settings/LocalSettings.h"

#include <QCoreApplication>

#include "core/local/settings/StorageSetup.h"
#include "core/site/ChannelLine.h"
#include "core/site/SettingsChecks.h"

namespace kelvo {

LocalSettings::LocalSettings(SettingsStore& store, QString folder, CLogFileManager& logs)
    : store_(store), folder_(std::move(folder)), logs_(logs) {
    writer_.setMaxThreadCount(1);
    if (const Status written = WriteDefaultTCConfig(folder_); !written)
        logs_.WriteLogWhenAdded(LogKind::System, written.Message());
    ptzCommands_.Set(LoadTCConfig(folder_));
}

Status LocalSettings::Start(LocalLive& live, StorageSystem& storage, StreamingServer& server) {
    storage_ = &storage;
    channels_.emplace(
        store_, live, [this](int channel) { emit CameraChanged(channel); },
        [this](const QString& line) { logs_.WriteLog(LogKind::System, line); });
    system_.emplace(store_, server, webServer_);
    ApplyStorageRules(storage, *store_.System());
    return system_->Start();
}

void LocalSettings::Stop() {
    writer_.waitForDone();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    channels_.reset();
    system_.reset();
}

template <class Job, class Then>
void LocalSettings::Queue(Job job, Then then) {
    writer_.start([=, this] { QMetaObject::invokeMethod(this, [then, result = job()] { then(result); }); });
}

void LocalSettings::Save(std::function<Status()> write, std::function<void()> announce, Done done) {
    Queue(std::move(write), [=, this](const Status& saved) {
        if (saved)
            announce();
        else
            logs_.WriteLog(LogKind::System, saved.Message());
        if (done)
            done(saved);
    });
}

void LocalSettings::SwitchOutputs(int channel, const std::array<bool, 4>& wanted,
                                  const optolink::OutputSwitch& states, OutputDone done) {
    const bool switchesOn =
        std::ranges::any_of(states.states, [](const auto& state) { return state == true; });
    // Judged on a read of the outputs, a switch is made however the camera has told their states since,
    // so that the switches reach it in the order of their clicks; not where it may have set their modes
    // anew.
    if (switchesOn && !channels_->AreOutputModesKnown(channel)) {
        logs_.WriteLog(LogKind::System,
                       ChannelLine(channel,
                                   "No output was switched, as the camera's outputs have not been read "
                                   "since it came on line"));
        if (done)
            done({OutputOutcome::NotSent, {}, {}});
        return;
    }
    channels_->SwitchOutputs(channel, wanted, states, std::move(done));
}

Status LocalSettings::SetOutputs(int channel, const sys_camera_set& outputs, Done carried) {
    Status written = channels_->SetOutputs(channel, outputs, std::move(carried));
    if (!written)
        logs_.WriteLog(LogKind::System, written.Message());
    return written;
}

void LocalSettings::AfterSaves(std::function<void()> then) {
    Save(Status::Ok, std::move(then), {});
}

void LocalSettings::SaveZoom(int channel, const DigitalZoom& zoom, Done done) {
    Save([=, this] { return store_.SaveChannelZoom(channel, zoom); },
         [=, this] { emit CameraChanged(channel); }, std::move(done));
}

void LocalSettings::SaveSplitLayouts(const SplitLayoutList& layouts, Done done) {
    const auto edit = [layouts](system_configure& system) { system.SplitList = layouts; };
    Save([=, this] { return store_.SaveSystemConfig(edit); }, [this] { emit SystemChanged(); },
         std::move(done));
}

void LocalSettings::SavePtzCommands(const PtzCommandSet& commands, Done done) {
    const auto write = [=, this] {
        Status saved = SaveTCConfig(folder_, commands);
        if (saved)
            ptzCommands_.Set(LoadTCConfig(folder_));
        return saved;
    };
    Save(
        write, [this] { emit SystemChanged(); }, std::move(done));
}

std::shared_ptr<const system_configure> LocalSettings::System() const {
    const auto layouts = previewedLayouts_.Get();
    if (!*layouts)
        return store_.System();
    auto system = std::make_shared<system_configure>(*store_.System());
    system->SplitList = **layouts;
    return system;
}

void LocalSettings::PreviewSplitLayouts(const std::optional<SplitLayoutList>& layouts) {
    if (layouts == *previewedLayouts_.Get())
        return;
    previewedLayouts_.Set(layouts);
    emit SystemChanged();
}

void LocalSettings::SaveSystem(SystemEdit edit, Done done) {
    SaveSystemOf(Author::Operator, std::move(edit), std::move(done));
}

void LocalSettings::ApplyRemoteSystem(SystemEdit edit, Done done) {
    SaveSystemOf(Author::RemoteClient, std::move(edit), std::move(done));
}

void LocalSettings::SaveSystemOf(Author author, SystemEdit edit, Done done) {
    const auto before = std::make_shared<system_configure>();
    const auto write = [=, this] {
        system_configure edited = *before = *store_.System();
        edit(edited);
        Status saved = CheckSystem(*before, edited);
        if (saved)
            saved = store_.SaveSystemConfig([&](system_configure& system) { system = edited; });
        if (saved)
            ApplyStorageRules(*storage_, edited);
        return saved;
    };
    const auto announce = [=, this](const Status& applied) {
        previewedLayouts_.Set(std::nullopt);
        emit SystemChanged();
        emit(author == Author::Operator ? SystemSaved() : SystemReplaced());
        if (done)
            done(applied);
    };
    const auto apply = [=, this](const Status& saved) {
        if (!saved)
            return done ? done(saved) : void();
        const std::optional<SystemControl::Failure> failure = system_->Apply(*before);
        failure ? RestoreSystem(*failure, announce) : announce(saved);
    };
    Save(
        write, [] {}, apply);
}

void LocalSettings::RestoreSystem(const SystemControl::Failure& failure, Done done) {
    logs_.WriteLog(LogKind::System, failure.status.Message());
    Save([=, this] { return store_.SaveSystemConfig(failure.restore); },
         [this] { system_->RestartServers(); }, [=](const Status&) { done(failure.status); });
}

SettingsService::Query LocalSettings::QueryCamera(int channel, CapabilitiesAnswer answer) {
    return channels_->Query(channel, std::move(answer));
}

void LocalSettings::PreviewChannel(int channel, const ChannelSettings& edited) {
    channels_->Preview(channel, edited);
}

void LocalSettings::Reconnect(int channel, const ChannelSettings& edited) {
    channels_->Reconnect(channel, edited);
}

void LocalSettings::SaveChannels(std::map<int, ChannelEdit> edits, Done done) {
    SaveChannelsOf(Author::Operator, std::move(edits), std::move(done));
}

void LocalSettings::ApplyRemoteChannel(int channel, ChannelEdit edit, Done done) {
    SaveChannelsOf(Author::RemoteClient, {{channel, std::move(edit)}}, std::move(done));
}

// A save ends once the camera of each channel carries the outputs' mode, interval and contacts that it
// sets; where they do not all, those are undone, and the save fails with what the system log says.
void LocalSettings::SaveChannelsOf(Author author, std::map<int, ChannelEdit> edits, Done done) {
    const auto changes = std::make_shared<std::vector<ChannelControl::Change>>();
    struct Join {
        size_t open = 0;
        QStringList notCarried;
        Done done;
    };
    const auto join = std::make_shared<Join>(Join{0, {}, std::move(done)});
    const auto end = [join] {
        if (!join->done)
            return;
        join->done(join->notCarried.isEmpty() ? Status::Ok() : Status::Failure(join->notCarried.join('\n')));
    };
    Queue([=, this] { return channels_->Write(edits, *changes); },
          [=, this](const Status& written) {
              if (!written) {
                  logs_.WriteLog(LogKind::System, written.Message());
                  return join->done ? join->done(written) : void();
              }
              SavedSections saved;
              join->open = changes->size() + 1;
              for (const ChannelControl::Change& change : *changes) {
                  channels_->PutInForce(change, [join, end, channel = change.channel](const Status& carried) {
                      if (!carried)
                          join->notCarried << ChannelLine(channel, carried.Message());
                      if (--join->open == 0)
                          end();
                  });
                  saved[change.channel] = ChangedSections(change.before, change.after);
                  if (author == Author::RemoteClient)
                      emit ChannelReplaced(change.channel);
              }
              if (author == Author::Operator)
                  emit ChannelsSaved(saved);
              if (--join->open == 0)
                  end();
          });
}

void LocalSettings::SaveDetections(std::map<int, DetectionsEdit> edits, Done done) {
    SaveDetectionsOf(Author::Operator, std::move(edits), std::move(done));
}

void LocalSettings::ApplyRemoteDetections(std::map<int, ChannelDetections> channels, Done done) {
    std::map<int, DetectionsEdit> edits;
    for (const auto& [channel, detections] : channels)
        edits[channel] = [detections](ChannelDetections& stored) { stored = detections; };
    SaveDetectionsOf(Author::RemoteClient, std::move(edits), std::move(done));
}

void LocalSettings::SaveDetectionsOf(Author author, std::map<int, DetectionsEdit> channels, Done done) {
    const auto announce = [=, this] {
        for (const auto& [channel, edit] : channels) {
            emit CameraChanged(channel);
            if (author == Author::RemoteClient)
                emit ChannelReplaced(channel);
        }
        if (author == Author::Operator)
            emit DetectionsSaved();
    };
    Save([=, this] { return channels_->WriteDetections(channels); }, announce, std::move(done));
}

void LocalSettings::LoadFolders(FoldersAnswer answer) {
    Queue([this] { return storage_->GetDiskInformation(); }, std::move(answer));
}

void LocalSettings::MeasureFolders(std::vector<FolderInfo> folders, FoldersAnswer answer) {
    Queue([=, this] { return Measured(folders, *storage_); }, std::move(answer));
}

void LocalSettings::SaveStorage(StorageSettings storage, Done done) {
    Save([=, this] { return SaveStorageSettings(storage, store_, *storage_); },
         [this] { emit SystemChanged(); }, std::move(done));
}

}  // namespace kelvo
