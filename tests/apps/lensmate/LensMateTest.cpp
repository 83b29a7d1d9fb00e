#include <sched.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QNetworkDatagram>
#include <QStringEncoder>
#include <QTest>
#include <thread>

#include "apps/lensmate/ToolWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"

namespace kelvo::test {
namespace {

using namespace lensmate;

QByteArray Reply(int lastOctet, const QByteArray& port = "8080x", int size = 70) {
    const QByteArray address = lastOctet ? QByteArray("\x0A\0\0", 3) + char(lastOctet) : QByteArray(4, '\0');
    const QByteArray head =
        "IPCam....." + address + "\x01\x02\x03\xAA\xBB" + char(lastOctet) + QByteArray(12, '.');
    return (head + QByteArray("Door").leftJustified(18, '\0') + port).leftJustified(size, '\0');
}

quint16 FreeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost);
    return probe.localPort();
}

struct LensMate : testing::Test {
    LensMate() {
        camera.bind(QHostAddress::LocalHost);
        discovery.emplace(Discovery::Network{port, camera.localPort(), QHostAddress::LocalHost});
        window.emplace(folder.Path(), captions, *discovery);
        EXPECT_TRUE(window->Load());
        window->show();
        grid = Find<QTableView>(*window, "ChannelGrid");
        found = Find<QTreeView>(*window, "FoundCameras");
    }

    QByteArray NextRequest() {
        EXPECT_TRUE(WaitFor([&] { return camera.hasPendingDatagrams(); }));
        return camera.receiveDatagram().data();
    }

    QModelIndex Cell(int row, int column) const { return grid->model()->index(row, column); }
    void ClickCell(int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(Cell(row, column)).center());
    }
    void TypeInto(int row, int column, const QString& text) {
        ClickCell(row, column);
        QTest::keyClicks(grid->indexWidget(Cell(row, column)), text);
    }
    void ShowPage(int page) { window->findChild<QTabWidget*>()->setCurrentIndex(page); }

    CameraList Stored() {
        CLogFileManager logs;
        const SettingsFolder settings(folder.Path(), logs);
        CameraList cameras(36);
        EXPECT_TRUE(CameraFile(settings).Load(cameras));
        return cameras;
    }

    TempFolder folder;
    const Captions captions{folder.Path()};
    const quint16 port = FreeUdpPort();
    QUdpSocket camera;
    std::optional<Discovery> discovery;
    std::optional<ToolWindow> window;
    QTableView* grid;
    QTreeView* found;
    BoxAnswerer user{QMessageBox::Ok};
};

TEST_F(LensMate, FindsEachCameraOnceAndADropFillsTheRowsThatAreLeft) {
    ASSERT_TRUE(discovery->Start());
    QByteArray request = QByteArray("PCEdit\2").leftJustified(74, '\0');
    request[25] = 2;
    const QByteArray scan = request;
    request[32] = request[60] = 2;
    EXPECT_EQ(NextRequest(), request);
    Click(*window, "BtnScan");
    EXPECT_EQ(NextRequest(), scan);

    for (const QByteArray& datagram : {Reply(10), Reply(10), Reply(3, "80", 69), Reply(4, "80", 101),
                                       Reply(0), scan, Reply(2, " 81", 100), Reply(200)})
        camera.writeDatagram(datagram, QHostAddress::LocalHost, port);
    QAbstractItemModel& cameras = *found->model();
    ASSERT_TRUE(WaitFor([&] { return cameras.index(cameras.rowCount() - 1, 1).data() == "10.0.0.200"; }));
    ASSERT_EQ(cameras.rowCount(), 3);
    EXPECT_EQ(cameras.index(0, 2).data(), "01:02:03:AA:BB:0A");

    found->sortByColumn(1, Qt::AscendingOrder);
    found->selectAll();
    const std::unique_ptr<QMimeData> drag(cameras.mimeData(found->selectionModel()->selectedIndexes()));
    grid->model()->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, Cell(34, ChannelTable::Tag));
    Screenshot(*window, "lensmate-channels");
    Click(*window, "BtnSave");

    const CameraList stored = Stored();
    EXPECT_EQ(std::tuple(stored[34].EnableCam, stored[34].IP, stored[34].HttpPort),
              std::tuple(true, "10.0.0.2", 81));
    EXPECT_EQ(std::tuple(stored[35].EnableCam, stored[35].IP, stored[35].HttpPort),
              std::tuple(true, "10.0.0.10", 8080));
    EXPECT_EQ(std::ranges::count(stored, true, &sys_camera_set::EnableCam), 2);
}

TEST_F(LensMate, EditsAndFillDownReachTheFileAndNothingElseChanges) {
    CameraList expected = Stored();
    ClickCell(1, ChannelTable::Enable);
    TypeInto(2, ChannelTable::Port, "http");
    TypeInto(0, ChannelTable::Password, "a password of many more than 16 characters");
    const QHeaderView* headings = grid->horizontalHeader();
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                      {headings->sectionViewportPosition(ChannelTable::Password) + 20, 8});
    TypeInto(3, ChannelTable::Tag, "Gate");
    Click(*window, "BtnSave");

    expected[1].EnableCam = true;
    expected[3].Tag = "Gate";
    for (sys_camera_set& each : expected)
        each.Password = "a password of many more than 16 characters";
    EXPECT_TRUE(Stored() == expected);
    EXPECT_EQ(Cell(35, ChannelTable::Password).data(), QString(42, '*'));
    EXPECT_EQ(folder.Read("Backup/GeneralCamera.xml"), folder.Read("GeneralCamera.xml"));

    Click(*window, "BtnReset");
    EXPECT_EQ(Cell(3, ChannelTable::Tag).data(), "Ch4");
    Click(*window, "BtnReload");
    EXPECT_EQ(Cell(3, ChannelTable::Tag).data(), "Gate");
}

TEST_F(LensMate, SystemDefaultsAreSavedAndAFailureIsNoSuccess) {
    folder.Write("LoadIconString.ini", "[LIVEFORM SETTING]\r\nLogListBoxVisible=1\r\nWindowsControl=1\r\n");
    ShowPage(1);
    Click(*window, "BtnReset");
    Screenshot(*window, "lensmate-system");
    Click(*window, "BtnSave");
    EXPECT_EQ(folder.Read("IPCamconfig.txt"),
              "Ping_Enable=n<E>\r\nPing_Timeout=7000<E>\r\nGet_Timeout=6000<E>\r\nSet_Timeout=6000<E>\r\n"
              "UsePCTime=y<E>\r\nConnectLimit=6<E>\r\n");
    EXPECT_EQ(
        folder.Read("LoadIconString.ini"),
        "[LIVEFORM "
        "SETTING]\r\nLogListBoxVisible=1\r\nWindowsControl=0\r\nDisplayOriginalRatio=0\r\nUseOverlay=1\r\n");

    QFile::remove(folder.Path("IPCamconfig.txt"));
    folder.Write("IPCamconfig.txt/in the way", "");
    Click(*window, "BtnSave");
    EXPECT_EQ(user.captions, (QStringList{"Info", "Error"}));
}

// Without its file a group is not offered; Save still writes the options file, never the skin file.
TEST_F(LensMate, WithoutTheirFilesTheSystemGroupsAreOfferedOnlyTheOptionsFileIsMade) {
    const auto group = [&](Caption title) {
        for (auto* box : window->findChildren<QGroupBox*>()) {
            if (box->title() == captions[title])
                return box;
        }
        return static_cast<QGroupBox*>(nullptr);
    };
    ShowPage(1);
    Screenshot(*window, "lensmate-system-without-skin");
    EXPECT_FALSE(group(Caption::Application)->isEnabled());
    EXPECT_FALSE(group(Caption::Display)->isEnabled());
    EXPECT_FALSE(group(Caption::IPCamera)->isEnabled());
    for (auto* box : group(Caption::Application)->findChildren<QCheckBox*>())
        box->setChecked(true);
    Click(*window, "BtnSave");
    EXPECT_FALSE(folder.Has("LoadIconString.ini"));
    EXPECT_TRUE(folder.Has("IPCamconfig.txt"));
    EXPECT_EQ(user.captions, QStringList{"Info"});

    Click(*window, "BtnReload");
    EXPECT_TRUE(group(Caption::IPCamera)->isEnabled());
    EXPECT_FALSE(group(Caption::Application)->isEnabled());

    folder.Write("LoadIconString.ini", "[LIVEFORM SETTING]\r\nWindowsControl=1\r\n");
    Click(*window, "BtnReload");
    EXPECT_TRUE(group(Caption::Application)->isEnabled() && group(Caption::Display)->isEnabled());
}

TEST_F(LensMate, ImportRestoresAnExportAndShowsIt) {
    const TempFolder backup;
    auto* page = window->findChild<BackupPage*>();
    const auto copy = [&](const char* button, const QString& picked) {
        user.texts.clear();
        ShowPage(2);
        page->Pick(picked);
        Click(*window, button);
        EXPECT_TRUE(WaitFor([&] { return !user.texts.last().endsWith('?'); }));
        return user.texts.last();
    };
    TypeInto(0, ChannelTable::Tag, "Gate");
    Click(*window, "BtnSave");
    folder.Write("E_Map/MapSelect/.plan", "floor");
    QFile::link(folder.Path(), folder.Path("E_Map/loop"));

    EXPECT_EQ(copy("BtnExport", folder.Path()), "The source directory is the same as the destination.");
    EXPECT_TRUE(copy("BtnExport", folder.Path("E_Map/MapSelect")).endsWith("pick another."));
    EXPECT_EQ(copy("BtnExport", backup.Path()), "Export Completed");
    Screenshot(*window, "lensmate-backup");
    EXPECT_EQ(backup.Read("E_Map/MapSelect/.plan"), "floor");
    EXPECT_TRUE(backup.Has("IPCamconfig.txt"));

    ShowPage(0);
    Click(*window, "BtnReset");
    Click(*window, "BtnSave");
    EXPECT_EQ(copy("BtnImport", backup.Path()), "Import Completed");
    EXPECT_EQ(Cell(0, ChannelTable::Tag).data(), "Gate");

    folder.Write("StorageInfo.ini", "");
    backup.Write("StorageInfo.ini/in the way", "");
    EXPECT_TRUE(copy("BtnExport", backup.Path()).contains("StorageInfo.ini"));
}

TEST(LensMateDiscovery, TheRequestGoesOutOnEveryInterface) {
    // A network namespace is a thread's own, and that of the programs which it starts.
    std::jthread([] {
        if (unshare(CLONE_NEWNET) != 0 || std::system("ip link add lan1 up type veth peer name lan2") != 0)
            GTEST_SKIP() << "No network of our own can be made here.";
        ASSERT_EQ(std::system("ip link set lan2 up && ip address add 10.1.0.1/24 dev lan1 && "
                              "ip address add 10.2.0.1/24 dev lan2"),
                  0);
        QUdpSocket camera;
        ASSERT_TRUE(camera.bind(QHostAddress::AnyIPv4, Discovery::Network().cameraPort));
        Discovery({}).Scan();
        QSet<QString> senders;
        while (senders.size() < 2 && camera.waitForReadyRead(5000))
            senders << camera.receiveDatagram().senderAddress().toString();
        EXPECT_EQ(senders, (QSet<QString>{"10.1.0.1", "10.2.0.1"}));
    }).join();
}

TEST(LensMateCaptions, EachLineReplacesOneTextInEitherEncoding) {
    const TempFolder folder;
    folder.Write(Captions::kFileName, "JA\r\nNEIN\r\n\r\nAngehängt\r\n");
    const Captions few(folder.Path());
    EXPECT_EQ(
        (QStringList{few[Caption::Yes], few[Caption::Normal], few[Caption::Attached], few[Caption::Title],
                     few.ColumnTitle(ChannelTable::Address), few[Caption::Seconds], few[Caption::Warning]}),
        (QStringList{"JA", "", "Angehängt", "Lens Mate", "IP Address", "Sec", "Warning"}));

    QString lines;
    for (int line = 1; line <= 60; ++line)
        lines += QString("行%1\r\n").arg(line);
    folder.Write(Captions::kFileName,
                 QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(lines));
    const Captions all(folder.Path());
    EXPECT_EQ((QStringList{all[Caption::Yes], all.ColumnTitle(ChannelTable::Audio), all[Caption::Seconds],
                           all[Caption::Warning]}),
              (QStringList{"行1", "行20", "行38", "行56"}));
}

TEST(LensMateCaptions, ALongerHeadingWidensItsColumn) {
    const TempFolder folder;
    folder.Write(Captions::kFileName,
                 QString("\r\n").repeated(15).toUtf8() + "Nur Schlüsselbilder zeigen\r\n");
    const Captions captions(folder.Path());
    Discovery discovery(Discovery::Network{FreeUdpPort(), FreeUdpPort(), QHostAddress::LocalHost});
    ToolWindow window(folder.Path(), captions, discovery);
    ASSERT_TRUE(window.Load());
    const auto* grid = Find<QTableView>(window, "ChannelGrid");
    const QHeaderView* header = grid->horizontalHeader();
    const int column = ChannelTable::KeyFramesOnly;
    ASSERT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), "Nur Schlüsselbilder zeigen");
    EXPECT_GE(header->sectionSize(column),
              header->fontMetrics().horizontalAdvance("Nur Schlüsselbilder zeigen"));
}

}  // namespace
}  // namespace kelvo::test
