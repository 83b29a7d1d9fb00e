#include "core/remote/maps/RemoteMaps.h"
#include "tests/ui/remote/ClientSetup.h"
#include "ui/emap/designer/TMapDesign.h"
#include "ui/setup/storage/FolderGrid.h"
#include "ui/setup/storage/TDiskTool.h"
#include "ui/setup/system/TSystemConf.h"

namespace kelvo::test {
namespace {

// Stands in for the client's server list, which is a window of its program.
class ServerList : public SetupPage {
public:
    ServerList() : SetupPage("ConnectForm", "Image_ConnectForm", nullptr) {}
};

class ClientBarTest : public ClientSetup {
protected:
    explicit ClientBarTest(const QString& user = "admin")
        : ClientSetup(
              [](TestRecorder& recorder) { static_cast<RemoteRecorder&>(recorder).AddUser("viewer", {}); },
              user) {
        bar.AddPage(SetupWindow::System,
                    [this] { return std::make_unique<TSystemConf>(site, recorder.clientFolder.Path()); });
        bar.AddPage(SetupWindow::Map, [this] { return std::make_unique<TMapDesign>(site, maps); });
        bar.AddPage(SetupWindow::Servers, [] { return std::make_unique<ServerList>(); });
        bar.AddPage(SetupWindow::Disks, [this] { return std::make_unique<TDiskTool>(site); });
    }

    bool IsInFront(SetupWindow window) {
        return WaitFor([&] { return bar.Page(window) && bar.Page(window)->isActiveWindow(); });
    }
};

class ViewerBarTest : public ClientBarTest {
protected:
    ViewerBarTest() : ClientBarTest("viewer") {}
};

TEST_F(ViewerBarTest, WithoutTheRightSettingOnlyTheServerListOpens) {
    bar.show();
    EXPECT_TRUE(IsInFront(SetupWindow::Servers));
    EXPECT_FALSE(Find(bar, "BitBtnSystem")->isEnabled());
    EXPECT_FALSE(Find(bar, "BitBtnMap")->isEnabled());
    EXPECT_TRUE(Find(bar, "BitBtnConnect")->isEnabled());
    bar.Open(SetupWindow::System);
    EXPECT_EQ(bar.Page(SetupWindow::System), nullptr);
}

TEST_F(ClientBarTest, OneDesignerAtATimeAndTheLockIsAskedForAgainAfterAReconnect) {
    Open(SetupWindow::Map);
    RecorderClient second;
    recorder.Connect(second);
    RemoteMaps secondMaps(second.control, recorder.clientFolder.Path());
    ASSERT_FALSE(Outcome([&](auto done) { secondMaps.Lock(done); }));

    client.control.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return bool(Outcome([&](auto done) { recorder.site->Maps().Lock(done); })); }));
    recorder.Connect(client);
    EXPECT_TRUE(IsInFront(SetupWindow::System));
    EXPECT_FALSE(maps.IsLocked());
}

// Only the recorder changes its folders, and Keep Video Days travels in no request.
TEST_F(ClientBarTest, TheStoragePageShowsTheRecordersFoldersReadOnly) {
    SetupPage& page = Open(SetupWindow::Disks);
    const std::vector<FolderInfo> folders = Find<FolderGrid>(page, "FolderStringGrid")->Folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].path, recorder.site->Storage().GetDiskInformation().at(0).path);
    EXPECT_FALSE(Find(page, "FolderGroupBox")->isEnabled());
    EXPECT_TRUE(Find(page, "StorageGroupBox")->isEnabled());
    EXPECT_FALSE(page.IsModified());
}

}  // namespace
}  // namespace kelvo::test
