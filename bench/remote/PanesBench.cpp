// 36 cameras of 704 x 480 H.264 at 30 fps watched in the remote client, against the recorder showing the
// same panes itself; and the time from a login to the first picture.

#include <QApplication>
#include <QWindow>

#include "bench/remote/PanesBench.h"
#include "core/local/LocalSite.h"
#include "core/remote/site/RemoteSite.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "tests/support/RtspCameras.h"
#include "tests/support/Sockets.h"
#include "tests/support/Wait.h"
#include "ui/live/LiveDesk.h"
#include "ui/live/TLiveForm.h"
#include "ui/skin/Skin.h"

namespace kelvo::bench {
namespace {

using test::RtspCameras;

constexpr int kCameras = 36;
constexpr QSize kLiveArea{1740, 1000};
constexpr char kPassword[] = "benchmark";
const test::RtspCameraOptions kCameraOptions{
    .cameras = kCameras, .size = {704, 480}, .kilobitsPerSecond = 1500};
constexpr auto kGop = 1s;  // of the cameras
constexpr auto kWarmUp = 5s;
constexpr auto kMeasured = 20s;

void Check(const Status& status) {
    if (!status)
        qFatal("%s", qPrintable(status.Message()));
}

// A recorder in this process, recording all cameras and serving them. It shows nothing by itself.
class Recorder {
public:
    explicit Recorder(const RtspCameras& cameras) {
        qputenv("KELVO_ADMIN_PASSWORD", kPassword);
        const Machine calm{.load = [] { return 0.f; }, .reboot = Status::Ok};
        site.emplace(LocalSiteOptions{.folder = home_.Path(), .machine = calm});
        site->CreateStorage();
        Check(
            site->Storage().SetFolderList({FolderInfo::ForAllChannels(video_.Path(), site->ChannelCount())}));
        site->Store().ReadScreenSplitSet(kLiveArea);
        Check(site->Store().Load());
        Check(site->Store().SaveCameraSettings([&](CameraList& list) {
            for (int channel = 0; channel < kCameras; ++channel) {
                list[channel].EnableCam = true;
                list[channel].IP = cameras.Url(channel);
                for (auto& hour : list[channel].Scheduale.Modes)
                    hour.fill(RecordMode::Normal);
            }
        }));
        Check(site->Store().SaveSystemConfig([&](system_configure& system) {
            system.WebServer = true;
            system.ServerPort = port;
        }));
        site->StartServices();
        site->ConnectCameras();
        if (!test::WaitFor([&] { return Streaming() == kCameras; }, 20s))
            qFatal("The cameras do not stream.");
    }

    int Streaming() {
        int streaming = 0;
        for (int channel = 0; channel < kCameras; ++channel)
            streaming += site->Live().State(channel).message.isEmpty();
        return streaming;
    }

    const uint16_t port = test::FreePort();
    test::TempFolder home_;
    test::TempFolder video_;
    std::optional<LocalSite> site;
};

// 36 panes of a site, and the pictures that they show.
class Wall {
public:
    Wall(Site& site, Skin& skin, bool framed = false) : desk_(site, pool_, sound_), live_(desk_, framed) {
        skin.Dress(live_);
        live_.show();
        if (!test::WaitFor([&] { return live_.windowHandle() && live_.windowHandle()->isExposed(); }))
            qFatal("The window does not show");
        for (int channel = 0; channel < kCameras; ++channel) {
            QObject::connect(desk_.Feeds().Filter(channel).get(), &VornFilterObj::PictureShown, &live_,
                             [this] { ++pictures; });
        }
    }

    void ShowAll(Site& site) {
        if (!test::WaitFor([&] { return site.ChannelCount() == kCameras; }))
            qFatal("The recorder does not tell its channels.");
        live_.Grid().Choose(SplitKind::Split36);
        if (!test::WaitFor([&] { return Shown() == kCameras; }, 20s))
            qFatal("Not all panes show pictures.");
    }

    // How many channels have shown a picture.
    int Shown() {
        int shown = 0;
        for (int channel = 0; channel < kCameras; ++channel)
            shown += desk_.Feeds().Filter(channel)->GetLastFrameTime() != FileTime{};
        return shown;
    }

    std::atomic<int> pictures = 0;

private:
    ProcThread pool_;
    SystemSoundDevices sound_;
    LiveDesk desk_;
    TLiveForm live_;
};

// The remote client over the loopback.
class Client {
public:
    explicit Client(Skin& skin) {
        Check(site.Settings().UseLayoutFile(folder_.Path(), skin.LiveAreaSize()));
        wall.emplace(site, skin);
    }

    // Returns the seconds to the first picture.
    double LogIn(uint16_t port) {
        return WallSeconds([&] {
            Check(site.Connect({VORN_NET::kLoopbackAddress, port}, "admin", kPassword));
            if (!test::WaitFor([&] { return wall->Shown() > 0; }, 20s))
                qFatal("No picture comes.");
        });
    }

    test::TempFolder folder_;
    VORN_NET::RecorderClient client;
    RemoteSite site{client, folder_.Path(), [] { return 0.f; }};
    std::optional<Wall> wall;
};

// Processor time of this process, and pictures shown.
std::pair<double, int> Measure(Wall& wall) {
    QEventLoop loop;
    QTimer::singleShot(kWarmUp, &loop, &QEventLoop::quit);
    loop.exec();
    const double before = ProcessorSeconds();
    const int shown = wall.pictures;
    QTimer::singleShot(kMeasured, &loop, &QEventLoop::quit);
    loop.exec();
    return {ProcessorSeconds() - before, wall.pictures - shown};
}

}  // namespace

void MeasureRemotePanes(Report& report) {
    const RtspCameras cameras(kCameraOptions);
    Recorder recorder(cameras);
    Skin skin(recorder.home_.Path(), QSize(1920, 1080));

    std::pair<double, int> local;
    {
        Wall wall(*recorder.site, skin);
        wall.ShowAll(*recorder.site);
        local = Measure(wall);
    }
    Client client(skin);
    const double login = client.LogIn(recorder.port);
    client.wall->ShowAll(client.site);
    const std::pair<double, int> remote = Measure(*client.wall);

    const double seconds = std::chrono::duration<double>(kMeasured).count();
    report.Note("recorder showing 36 panes", local.first / seconds, "processors");
    report.Note("recorder serving, client showing 36 panes", remote.first / seconds, "processors");
    report.Note("pictures shown locally", local.second, "");
    report.AtLeast("pictures shown remotely / locally", double(remote.second) / local.second, 0.98);
    report.AtMost("remote panes / local panes", remote.first / local.first, 1.15);
    report.AtMost("login to first picture, s", login, std::chrono::duration<double>(kGop + 500ms).count());
}

}  // namespace kelvo::bench
