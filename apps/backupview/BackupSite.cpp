#include "apps/backupview/BackupSite.h"

#include "core/foundation/Translator.h"

namespace kelvo::backupview {
namespace {

// Whatever the recorder was built for, its store fits.
constexpr int kChannelCount = 72;

constexpr Features kFeatures{
    .smartSearch = true,
    .motionSearch = MotionSearchStyle::BlockRectangle,
    .alarmSearch = true,
    .searchWarnsOfNoVideo = true,
    .videoList = true,
    .playbackChannels = 16,
    .asyncPlay = true,
    .startsAsync = true,
    .videoFolders = true,
};

// What the store says of every date; all its other lines tell of a repair.
constexpr Text kRoutineChecks[] = {Text::CheckingStorageSystem, Text::CheckingFileIndex,
                                   Text::CheckingEventTable, Text::CheckingVideoIndex};

class DefaultSettings : public SettingsService {
public:
    std::shared_ptr<const system_configure> System() const override { return system_; }
    std::shared_ptr<const sys_camera_set> Camera(int channel) const override {
        auto camera = std::make_shared<sys_camera_set>();
        camera->Tag = QString("Ch%1").arg(channel + 1);
        return camera;
    }
    void SaveZoom(int, const DigitalZoom&, Done done) override { Refuse(done); }
    void SaveSplitLayouts(const SplitLayoutList&, Done done) override { Refuse(done); }

private:
    static void Refuse(const Done& done) {
        if (done)
            done(Status::Failure(UiText(Text::NotAllowedToSetup)));
    }

    const std::shared_ptr<const system_configure> system_ = std::make_shared<system_configure>();
};

}  // namespace

BackupSite::BackupSite()
    : settings_(std::make_unique<DefaultSettings>()),
      store_({.channelCount = kChannelCount,
              .readOnly = true,
              .showStatus = std::bind_front(&BackupSite::NoteStoreStatus, this)},
             std::vector<FolderInfo>()) {}

int BackupSite::ChannelCount() const {
    return kChannelCount;
}

const Features& BackupSite::GetFeatures() const {
    return kFeatures;
}

void BackupSite::SetFolders(const QStringList& folders, std::function<void(const QStringList&)> done) {
    folders_ = folders;
    opener_.Run([this, folders] { return OpenFolders(folders); }, std::move(done));
}

QStringList BackupSite::OpenFolders(const QStringList& folders) {
    std::vector<FolderInfo> list;
    for (const QString& path : folders)
        list.push_back(FolderInfo::ForAllChannels(path, kChannelCount));
    damageReported_ = false;
    std::ignore = store_.SetFolderList(list);  // only saving the list can fail

    QStringList empty;
    for (const FolderInfo& folder : store_.GetDiskInformation()) {
        if (folder.used == 0)
            empty << folder.path;
    }
    return empty;
}

void BackupSite::NoteStoreStatus(const QString& line) {
    const auto isThisLine = [&](Text check) { return UiText(check) == line; };
    if (std::ranges::none_of(kRoutineChecks, isThisLine) && !damageReported_.exchange(true))
        emit Warning(Translate("The backup is damaged or incomplete. What is intact can be played."));
}

}  // namespace kelvo::backupview
