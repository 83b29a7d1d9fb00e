#include "core/local/LocalSettings.h"

namespace kelvo {

LocalSettings::LocalSettings(SettingsStore& store, QString folder, CLogFileManager& logs)
    : store_(store), folder_(std::move(folder)), logs_(logs) {
    writer_.setMaxThreadCount(1);
    if (const Status written = WriteDefaultTCConfig(folder_); !written)
        logs_.WriteLogWhenAdded(LogKind::System, written.Message());
    ptzCommands_.Set(LoadTCConfig(folder_));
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
        const Status saved = SaveTCConfig(folder_, commands);
        if (saved)
            ptzCommands_.Set(LoadTCConfig(folder_));
        return saved;
    };
    Save(
        write, [this] { emit SystemChanged(); }, std::move(done));
}

void LocalSettings::Save(std::function<Status()> write, std::function<void()> announce, Done done) {
    writer_.start([=, this] {
        const Status saved = write();
        if (!saved)
            logs_.WriteLog(LogKind::System, saved.Message());
        QMetaObject::invokeMethod(this, [=] {
            if (saved)
                announce();
            if (done)
                done(saved);
        });
    });
}

}  // namespace kelvo
