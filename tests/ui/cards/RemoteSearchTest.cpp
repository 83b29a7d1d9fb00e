#include <QTest>

#include "tests/support/FakeClock.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "ui/cards/TRemoteSearch.h"

namespace kelvo::test {
namespace {

struct Device : CCameraImpl {
    std::optional<RemoteDiskInfo> GetRemoteDiskInfo() override {
        return {{At("2010-12-01 08:00:00"), At("2010-12-02 09:30:15"), 2}};
    }
    std::optional<std::vector<Cgi_EventInfo>> SelectRemoteDisk(int disk) override {
        ++listings;
        if (disk == 0)
            return {{{At("2010-12-01 08:00:01"), DiskEventType::Motion, 3}}};
        return {{{At("2010-12-01 10:00:00"), DiskEventType(9), 16},
                 {At("2010-12-01 11:00:00"), DiskEventType::PowerOn, 16}}};
    }
    void SendDVRKey(DvrKey key, FileTime time) override {
        EXPECT_EQ(int(key), 173);
        playedFrom << time;
    }

    std::atomic<int> listings = 0;
    QList<FileTime> playedFrom;
};

TEST(RemoteSearch, ListsEachDiskOnceAndPlaysFromATimeOrAnEvent) {
    const auto device = std::make_shared<Device>();
    CCamera camera([&](const sys_camera_set&, int) { return device; }, {.EnableCam = true, .IP = "device"},
                   0);
    TRemoteSearch window([&](int) -> CCamera& { return camera; });
    auto* disks = Find<QComboBox>(window, "ComboBoxHDD");
    auto* grid = Find<QTableWidget>(window, "GridEventList");
    window.SetChannel(0);
    window.show();
    ASSERT_TRUE(WaitFor([&] { return disks->count() == 2; }));
    EXPECT_EQ(Find<QLabel>(window, "StaticTextEndTime")->text(), "2010/12/02 09:30:15");

    for (const int disk : {1, 0, 1}) {
        disks->setCurrentIndex(disk);
        emit disks->activated(disk);
        ASSERT_TRUE(WaitFor([&] { return grid->rowCount() == disk + 1; }));
    }
    Screenshot(window, "remote-search");
    EXPECT_EQ(device->listings, 2);
    EXPECT_EQ(grid->item(0, 2)->text(), "---");
    EXPECT_EQ(grid->item(0, 3)->text(), "UNKNOWN");

    Click(window, "BtnSearch");
    const QPoint secondEvent = grid->visualItemRect(grid->item(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, secondEvent);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, secondEvent);
    EXPECT_EQ(device->playedFrom, (QList{At("2010-12-02 09:30:15"), At("2010-12-01 11:00:00")}));

    window.SetChannel(-1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(grid->rowCount() + disks->count(), 0);
}

}  // namespace
}  // namespace kelvo::test
