#include "core/config/map/MapFolder.h"
#include "core/foundation/Texts.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

constexpr int kChannels = 36;

QByteArray Document(const QByteArray& maps) {
    return "<DVR><Node Name='Root'>" + maps + "</Node></DVR>";
}

// The attributes that a map with one child has after it has been read and written.
QByteArray Rewritten(const QByteArray& attributes) {
    const auto tree =
        ParseMapTree(Document("<Node Name='A' " + attributes + "><Any Name='B'/></Node>"), kChannels);
    const QByteArray xml = MapTreeToXml(tree.value());
    const qsizetype start = xml.indexOf("\"A\"") + 3;
    return xml.mid(start, xml.indexOf('>', start) - start).replace('"', '\'').trimmed();
}

// Each link of the reloaded tree as "map>map that it opens".
QStringList LinksAfterReload(const MapTree& edited) {
    const MapTree tree = ParseMapTree(MapTreeToXml(edited), kChannels).value();
    QStringList links;
    for (const MapId id : tree.Walk()) {
        for (const PlacedIcon& icon : tree[id].icons)
            links << tree[id].name + '>' + tree[tree.Opens(icon.link)].name;
    }
    return links;
}

TEST(MapTreeFile, ReadsSoundGroupsAndDropsTheRest) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"IPCam0='[0,120,80,5,300,212]'", "IPCam0='[0,120,80,5,300,212]'"},
        {"IPCam7='x 3,,junk,4,1'", "IPCam7='[3,0,0]'"},
        {"IPCam1='[36,1,1,-1,2,2,35,3,3]'", "IPCam1='[35,3,3]'"},
        {"Sensor='[1,10,20]'", "Sensor='[1,10,20,0]'"},
        {"Sensor='[1,10,20,4,2,30,40,3]'", "Sensor='[2,30,40,3]'"},
        {"Sensor='[1,1,1,1,2,2,2,2,3,3,3,3]'", "Sensor='[1,1,1,1,2,2,2,2,3,3,3,3]'"},
        {"Sensor='[1,50,50,2,60,60,3,70,70,4,80,80]'", "Sensor='[1,50,50,0,2,60,60,0,3,70,70,0,4,80,80,0]'"},
        {"MapLink='[-1,1,1,9,-1,2,2,0,-1,3,3,2,-1,4,4,2]'", "MapLink='[-1,3,3,2]'"},
        {"OMapLink='[7,1,1,2,2,1,1,2,-1,1,1,2]'", ""},
        {"Map='../../Users.xml'", ""},
        {"Map='plan.png' MD5Code='12'", "Map='plan.png' MD5Code='true'"},
    };
    for (const auto& [read, written] : cases)
        EXPECT_EQ(Rewritten(read), written) << read.data();

    // Only the first 500 values of a list are read: 125 sensors of 200.
    const auto sensors = [](int count) {
        return "Sensor='[" + QByteArray(",1,2,3,1").repeated(count).mid(1) + "]'";
    };
    EXPECT_EQ(Rewritten(sensors(200)), sensors(125));
    EXPECT_EQ(Rewritten("IPCam3='[" + QByteArray("4,5,6,").repeated(200) + "]'"),
              "IPCam3='[" + QByteArray("4,5,6,").repeated(166).chopped(1) + "]'");
}

TEST(MapTreeFile, RefusesWhatIsNoWholeTree) {
    const QByteArray abyss = QByteArray("<N>").repeated(100'000) + QByteArray("</N>").repeated(100'000);
    for (const QByteArray& xml : QByteArrayList{"", "<html/>", Document("").chopped(3), Document(abyss)})
        EXPECT_FALSE(ParseMapTree(xml, kChannels)) << xml.left(40).data();
    EXPECT_EQ(ParseMapTree("<DVR/>", kChannels).value()[kRootMap].name, "Root");
}

TEST(MapTree, LinksFollowMovesRenamesAndDeletions) {
    MapTree tree;
    const MapId first = tree.AddMap(kRootMap, "First");
    const MapId second = tree.AddMap(kRootMap, "Second");
    const MapId room = tree.AddMap(first, "Room");
    const MapId safe = tree.AddMap(room, UiText(Text::LinkTo) + "no shortcut");
    const MapId shortcut = tree.AddShortcut(second, safe);
    tree.AddShortcut(safe, first);
    EXPECT_FALSE(tree[safe].IsShortcut());

    tree[safe].name = "Safe";
    EXPECT_TRUE(MapTreeToXml(tree).contains("Link to: Safe"));
    EXPECT_EQ(LinksAfterReload(tree), QStringList({"First>Room", "Room>Safe", "Safe>First", "Second>Safe"}));

    for (const auto& [node, parent] :
         {std::pair{first, first}, {first, safe}, {room, shortcut}, {shortcut, first}})
        EXPECT_FALSE(tree.CanMove(node, parent));
    tree.Move(room, second);
    EXPECT_EQ(LinksAfterReload(tree), QStringList({"Second>Safe", "Second>Room", "Room>Safe", "Safe>First"}));
    tree.Remove(first);
    tree.Move(safe, kRootMap);
    EXPECT_EQ(LinksAfterReload(tree), QStringList({"Second>Safe", "Second>Room"}));

    tree.Move(safe, room);
    tree.RemoveIcon(second, 1);
    EXPECT_EQ(tree.Walk(), std::vector({kRootMap, second}));
    EXPECT_EQ(LinksAfterReload(tree), QStringList());
}

TEST(MapFolder, WritesTheDeclarationAndPictureCodes) {
    const TempFolder home;
    home.Write("E_Map/MapSelect/a.jpg", "abc");
    MapTree tree;
    tree[tree.AddMap(kRootMap, "Süd\x01")].picture = "a.jpg";
    ASSERT_TRUE(MapFolder(home.Path()).SaveTree(tree));

    const QByteArray xml = home.Read("E_Map/MapTree.XML");
    EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" standalone="yes"?>)")) << xml.data();
    EXPECT_EQ(ParseMapTree(xml, kChannels).value()[1].name, "Süd");
    EXPECT_EQ(ParsePictureCodes(xml).value().at("a.jpg"),
              "3930303135303938334344323446423044363936334637443238453137463732");
}

TEST(MapFolder, AdoptsAReceivedTreeOnlyWhenItIsNewerAndWhole) {
    const QByteArray own = Document("");
    const QByteArray received = Document("<Node Name='New'/>");
    const std::tuple<QByteArray, int, QByteArray, bool> cases[] = {
        {received, 1, received, true},
        {received, 0, own, true},
        {received, -1, own, true},
        {received.chopped(8), 1, own, false},
    };
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const auto stampFile = [](const QString& path, const QDateTime& time) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFile::FileModificationTime);
    };
    for (const auto& [content, secondsNewer, kept, succeeds] : cases) {
        const TempFolder home;
        ASSERT_TRUE(stampFile(home.Write("E_Map/MapTree.XML", own), stamp));
        ASSERT_TRUE(stampFile(home.Write("E_Map/MapTreeBak.XML", content), stamp.addSecs(secondsNewer)));
        EXPECT_EQ(bool(MapFolder(home.Path()).PromoteMapTreeBackup()), succeeds);
        EXPECT_EQ(home.Read("E_Map/MapTree.XML"), kept) << secondsNewer;
        EXPECT_FALSE(home.Has("E_Map/MapTreeBak.XML"));
    }
}

TEST(MapFolder, RoundsTheSaveTimeDownToWholeDays) {
    const TempFolder home;
    const MapFolder folder(home.Path());
    EXPECT_EQ(folder.LoadSettings(), (MapSettings{5, true}));
    EXPECT_TRUE(home.Has("E_Map/MapConfig.ini"));
    for (const auto& [stored, hours] :
         {std::pair{0, 0}, {23, 23}, {30, 24}, {167, 144}, {999, 168}, {-1, 168}}) {
        ASSERT_TRUE(folder.SaveSettings({stored, false}));
        EXPECT_EQ(folder.LoadSettings(), (MapSettings{hours, false}));
    }
}

}  // namespace
}  // namespace kelvo::test
