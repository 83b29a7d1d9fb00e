#include "core/site/SettingsService.h"

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

Status NotAllowed() {
    return Status::Failure(UiText(Text::NotAllowedToSetup));
}

}  // namespace

void SettingsService::LoadSystem(Done done) {
    done(Status::Ok());
}

void SettingsService::SaveSystem(SystemEdit, Done done) {
    done(NotAllowed());
}

ChannelSettings SettingsService::StoredChannel(int channel) const {
    return {.camera = *Camera(channel)};
}

void SettingsService::LoadChannel(int, Done done) {
    done(Status::Ok());
}

SettingsService::Query SettingsService::QueryCamera(int, CapabilitiesAnswer) {
    return {};
}

void SettingsService::SaveChannels(std::map<int, ChannelEdit>, Done done) {
    done(NotAllowed());
}

void SettingsService::SaveDetections(std::map<int, DetectionsEdit>, Done done) {
    done(NotAllowed());
}

void SettingsService::SavePtzCommands(const PtzCommandSet&, Done done) {
    done(NotAllowed());
}

void SettingsService::LoadFolders(FoldersAnswer answer) {
    answer(std::nullopt);
}

void SettingsService::MeasureFolders(std::vector<FolderInfo>, FoldersAnswer answer) {
    answer(std::nullopt);
}

void SettingsService::SaveStorage(StorageSettings, Done done) {
    done(NotAllowed());
}

}  // namespace kelvo
