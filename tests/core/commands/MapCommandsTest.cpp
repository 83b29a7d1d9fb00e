#include "core/remote/maps/RemoteMaps.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

class MapCommands : public testing::Test {
protected:
    MapCommands() {
        recorder.AddUser("viewer", {Right::E_Map});
        recorder.AddUser("guard", {});
        recorder.Start();
    }

    void GiveRecorderTwoMaps() {
        MapTree tree;
        for (const char* name : {"a.png", "b.png"}) {
            recorder.folder.Write(QString("E_Map/MapSelect/") + name, QByteArray(name).repeated(200'000));
            tree[tree.AddMap(kRootMap, name)].picture = name;
        }
        ASSERT_TRUE(MapFolder(recorder.folder.Path()).SaveTree(tree));
    }

    template <class Result>
    static Result Await(auto start) {
        std::optional<Result> result;
        start([&](const Result& given) { result = given; });
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        return result.value();
    }
    static MapStore::LoadedTree Load(MapStore& maps) {
        return Await<MapStore::LoadedTree>(
            [&](auto done) { maps.LoadTree(TestRecorder::kChannels, MapStore::IfMissing::Leave, done); });
    }
    static Status Save(MapStore& maps, const MapTree& tree) {
        return Await<Status>([&](auto done) { maps.Save(tree, {}, done); });
    }
    static Status Lock(MapStore& maps) {
        return Await<Status>([&](auto done) { maps.Lock(done); });
    }
    static bool Enter(RawClient& client) { return client.Ask(Command::EnterMapSetup) == "\1"; }

    RemoteRecorder recorder;
    const TempFolder& copy = recorder.clientFolder;
};

TEST_F(MapCommands, AMapDownloadsIntoAnEmptyFolderAndAnEditComesBack) {
    GiveRecorderTwoMaps();
    RecorderClient client;
    RemoteMaps maps(client.control, copy.Path());
    recorder.Connect(client);

    MapTree tree = Load(maps).tree.value();
    for (const char* file : {"E_Map/MapTree.XML", "E_Map/MapSelect/a.png", "E_Map/MapSelect/b.png"})
        EXPECT_TRUE(copy.Read(file) == recorder.folder.Read(file)) << file;

    // A picture that both have stays where it is, in either direction.
    recorder.folder.Write("E_Map/MapSelect/a.png", "untouched");
    Load(maps);
    EXPECT_NE(copy.Read("E_Map/MapSelect/a.png"), "untouched");
    copy.Write("E_Map/MapSelect/b.png", "redrawn");
    copy.Write("E_Map/MapSelect/c.png", "new");
    tree[tree.AddMap(1, "Cellar")].picture = "c.png";
    int told = 0;
    QObject::connect(&recorder.site->Maps(), &MapStore::TreeReplaced, [&] { ++told; });
    ASSERT_TRUE(Save(maps, tree));
    EXPECT_EQ(told, 1) << "the upload is announced before and after its file, and told once";
    EXPECT_EQ(recorder.LogCount("Server", "Command: AckSetMapXML"), 1);

    EXPECT_EQ(MapTreeToXml(Load(recorder.site->Maps()).tree.value()), MapTreeToXml(tree));
    EXPECT_EQ(recorder.folder.Read("E_Map/MapSelect/a.png"), "untouched");
    EXPECT_EQ(recorder.folder.Read("E_Map/MapSelect/b.png"), "redrawn");
    EXPECT_EQ(recorder.folder.Read("E_Map/MapSelect/c.png"), "new");
    EXPECT_FALSE(copy.Has("E_Map/MapTreeBak.XML"));

    client.control.Disconnect();
    EXPECT_EQ(Load(maps).tree.value().Walk().size(), 4U);
    EXPECT_FALSE(Save(maps, MapTree()));
}

TEST_F(MapCommands, AReceivedPictureThatCannotBeStoredFailsTheShowingThatAskedForIt) {
    GiveRecorderTwoMaps();
    ASSERT_TRUE(QDir().mkpath(copy.Path("E_Map/MapSelect/a.png")));
    RecorderClient client;
    RemoteMaps maps(client.control, copy.Path());
    recorder.Connect(client);
    const MapStore::LoadedTree loaded = Load(maps);
    EXPECT_FALSE(loaded.status);
    EXPECT_TRUE(copy.Has("E_Map/MapSelect/b.png"));
    EXPECT_TRUE(Load(maps).status.Message() == loaded.status.Message());
}

TEST_F(MapCommands, AnUploadThatTheRecorderDoesNotTakeIsAFailure) {
    GiveRecorderTwoMaps();
    QFile stored(recorder.folder.Path("E_Map/MapTree.XML"));
    ASSERT_TRUE(stored.open(QIODevice::ReadWrite) &&
                stored.setFileTime(QDateTime::currentDateTime().addDays(1), QFile::FileModificationTime));
    RecorderClient client;
    RemoteMaps maps(client.control, copy.Path());
    recorder.Connect(client);
    EXPECT_FALSE(Save(maps, MapTree()));
}

TEST_F(MapCommands, AnUploadWithoutTheRightIsNotStored) {
    RecorderClient client;
    recorder.Connect(client, "viewer");
    ASSERT_TRUE(client.control.SendFilePacket("MapTree.XML", "<DVR/>"));
    EXPECT_TRUE(OffThread([&] { return client.control.Wait(Command::GetMapXML); }));
    EXPECT_FALSE(recorder.folder.Has("E_Map/MapTree.XML"));
}

TEST_F(MapCommands, NoFileComesWithoutTheRightOrFromOutsideTheFolder) {
    RawClient viewer(recorder.LoginOf("viewer"));
    RawClient guard(recorder.LoginOf("guard"));
    EXPECT_EQ(viewer.Ask(Command::GetMapXML), "");
    GiveRecorderTwoMaps();

    for (const QString name : {"../MapTree.XML", "..\\MapTree.XML", "..", "", "missing.png"})
        EXPECT_EQ(viewer.Ask({Command::GetMapImage, name}), "");
    EXPECT_EQ(guard.Ask(Command::GetMapXML), "");
    EXPECT_EQ(guard.Ask({Command::GetMapImage, QString("a.png")}), "");
    EXPECT_FALSE(Enter(viewer));
    EXPECT_FALSE(copy.Has("E_Map"));

    viewer.Ask({Command::GetMapImage, QString("a.png")});
    EXPECT_TRUE(copy.Has("E_Map/MapSelect/a.png"));
}

TEST_F(MapCommands, TheLockBelongsToOneConnectionUntilItLeavesOrDies) {
    std::optional<RawClient> first(recorder.LoginOf());
    RawClient second(recorder.LoginOf());
    MapStore& own = recorder.site->Maps();
    EXPECT_TRUE(Enter(*first));
    EXPECT_FALSE(Enter(*first));

    second.Send(Command::LeaveMapSetup);
    { const RawClient passing(recorder.LoginOf()); }
    EXPECT_TRUE(WaitFor([&] { return recorder.site->Server().Connections().size() == 2; }));
    EXPECT_FALSE(Enter(second));
    EXPECT_EQ(Lock(own).Message(), UiText(Text::MapBeingEdited));
    EXPECT_FALSE(Save(own, MapTree()));

    first.reset();
    EXPECT_TRUE(WaitFor([&] { return Enter(second); }));
    second.Send(Command::LeaveMapSetup);
    EXPECT_TRUE(WaitFor([&] { return bool(Lock(own)); }));
    EXPECT_FALSE(Enter(second));
    own.Unlock();
    EXPECT_TRUE(Enter(second));
}

TEST_F(MapCommands, AClientAsksForItsLockAgainWhenTheConnectionComesBack) {
    RecorderClient client;
    RemoteMaps maps(client.control, copy.Path());
    bool isLost = false;
    QObject::connect(&maps, &RemoteMaps::LockLost, [&] { isLost = true; });
    recorder.Connect(client);
    ASSERT_TRUE(Lock(maps));

    client.control.Disconnect();
    EXPECT_FALSE(Load(maps).status) << "its designer is told that the tree is not the recorder's";
    EXPECT_TRUE(WaitFor([&] { return bool(Lock(recorder.site->Maps())); }));
    recorder.Connect(client);
    EXPECT_TRUE(WaitFor([&] { return isLost; }));
    EXPECT_FALSE(maps.IsLocked());
}

}  // namespace
}  // namespace kelvo::test
