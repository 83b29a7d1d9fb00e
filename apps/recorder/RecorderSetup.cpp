#include "apps/recorder/RecorderSetup.h"

#include "ui/detection/TDetectManagement.h"
#include "ui/detection/ptz/TTCEditor.h"
#include "ui/emap/designer/TMapDesign.h"
#include "ui/playback/export/TRemoteExportForm.h"
#include "ui/setup/camera/TCamAdvSetForm.h"
#include "ui/setup/camera/TCameraSet.h"
#include "ui/setup/storage/TDiskTool.h"
#include "ui/setup/system/TSystemConf.h"
#include "ui/users/TUser_Admin.h"

namespace kelvo {
namespace {

std::unique_ptr<SetupPage> MakeSystemPage(LocalSite& site, SplitKind liveSplit) {
    auto page = std::make_unique<TSystemConf>(site, site.Folder());
    page->ChooseSplit(liveSplit);
    QObject::connect(page.get(), &TSystemConf::ViewerExportRequested,
                     [&site, parent = page.get()](const QString& address, const QString& port) {
                         TRemoteExportForm form(
                             site, site.Accounts().Table(), site.Folder(),
                             [&site] { return site.Server().Port(); }, parent);
                         form.SetServer(address, port);
                         form.exec();
                     });
    return page;
}

void EditOverlay(LiveDesk& desk, const QString& folder, QWidget* parent) {
    TCamAdvSetForm form(desk.Options(), folder, parent);
    QObject::connect(&form, &TCamAdvSetForm::Saved, [&desk](const OverlayStyle& style) {
        ViewerOptions options = desk.Options();
        style.ApplyTo(options);
        desk.SetOptions(options);
    });
    form.exec();
}

void EditPtzCommands(Site& site, QWidget* parent, int channel) {
    TTCEditor(site.Settings(), site.Live().Camera(channel), parent).exec();
}

}  // namespace

std::unique_ptr<TSelSetupForm> MakeSetupBar(LocalSite& site, LiveWindow& live, LiveDesk& desk,
                                            SoundDevices& sound) {
    auto bar = std::make_unique<TSelSetupForm>(site, &live);
    bar->AddPage(SetupWindow::System, [&] { return MakeSystemPage(site, live.Grid().Pages().Kind()); });
    const CameraTools cameraTools{.livePane = std::bind_front(&PaneGrid::Pane, &live.Grid()),
                                  .sound = sound,
                                  .folder = site.Folder(),
                                  .editOverlay = std::bind_front(EditOverlay, std::ref(desk), site.Folder()),
                                  .editPtzCommands = std::bind_front(EditPtzCommands, std::ref(site))};
    bar->AddPage(SetupWindow::Cameras,
                 [&site, cameraTools] { return std::make_unique<TCameraSet>(site, cameraTools); });
    bar->AddPage(SetupWindow::Users, [&] { return std::make_unique<TUser_Admin>(site.Accounts()); });
    bar->AddPage(SetupWindow::Disks, [&] { return std::make_unique<TDiskTool>(site); });
    const DetectionTools detectionTools{.liveFilter = std::bind_front(&LiveFeeds::Filter, &desk.Feeds()),
                                        .sound = sound};
    bar->AddPage(SetupWindow::Detections, [&site, detectionTools] {
        return std::make_unique<TDetectManagement>(site, detectionTools);
    });
    bar->AddPage(SetupWindow::Map, [&] { return std::make_unique<TMapDesign>(site, site.Maps()); });
    return bar;
}

}  // namespace kelvo
