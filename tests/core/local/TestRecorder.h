#pragma once

#include <QCoreApplication>

#include "core/local/LocalSite.h"
#include "core/optolink/sim/SimulatedCamera.h"
#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo::test {

// A recorder in a folder of its own, with all logs on and the settings loaded, but not yet started.
class TestRecorder {
public:
    static constexpr int kChannels = 6;
    static constexpr char kAdminPassword[] = "secret";

    explicit TestRecorder(const Clock& clock = SystemClock(), int channelCount = kChannels,
                          QString mailProgram = ProgramPath("postrunner"))
        : clock_(clock), channelCount_(channelCount), mailProgram_(std::move(mailProgram)) {
        Open();
    }

    // Stops the recorder, and opens another in its folders, as a restart does.
    void Reopen() {
        site.reset();
        Open();
    }

    void AddCamera(int channel) {
        site->Store().EditCamera(channel, [](sys_camera_set& camera) {
            camera.EnableCam = true;
            camera.IP = "sim:size=320x240";
        });
    }

    // Returns when all cameras stream.
    void Start() {
        site->StartServices();
        site->ConnectCameras();
        for (int channel = 0; channel < kChannels; ++channel) {
            EXPECT_TRUE(!Simulated(channel) ||
                        WaitFor([&] { return Live().State(channel).message.isEmpty(); }));
        }
    }

    LocalLive& Live() { return site->Live(); }
    SettingsStore& Store() { return site->Store(); }
    std::shared_ptr<optolink::SimulatedCamera> Simulated(int channel) {
        return site->CameraLibrary().Simulated(channel);
    }

    // As if a camera had sent it. Its event has been handled on return.
    void Send(int channel, FramePtr frame) {
        Live().OnChannelFrame(channel, std::move(frame));
        QCoreApplication::sendPostedEvents();
    }

    int LogCount(const QString& log, const QByteArray& text) const {
        return int(folder.Read(log + ".log").count(text));
    }

    TempFolder folder;
    TempFolder video;
    std::optional<LocalSite> site;

private:
    void Open() {
        const Machine calm{.load = [] { return 0.f; }, .reboot = Status::Ok};
        qputenv("KELVO_ADMIN_PASSWORD", kAdminPassword);
        site.emplace(LocalSiteOptions{.folder = folder.Path(),
                                      .channelCount = channelCount_,
                                      .clock = &clock_,
                                      .machine = calm,
                                      .mailProgram = mailProgram_});
        site->CreateStorage();
        EXPECT_TRUE(site->Storage().SetFolderList({FolderInfo::ForAllChannels(video.Path(), channelCount_)}));
        site->Store().ReadScreenSplitSet({800, 600});
        EXPECT_TRUE(site->Store().Load());
        site->Store().EditSystem([](system_configure& system) { system.SensorLog = system.UserLog = true; });
    }

    const Clock& clock_;
    const int channelCount_;
    const QString mailProgram_;
};

}  // namespace kelvo::test
