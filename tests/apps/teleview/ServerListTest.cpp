#include "apps/teleview/ServerList.h"
#include "core/foundation/IniFile.h"
#include "tests/support/TempFolder.h"

namespace kelvo::teleview {
namespace {

class ServerListTest : public testing::Test {
protected:
    void Write(const QByteArray& text) { folder.Write("teleview.ini", text); }
    IniFile Stored() const { return IniFile::Load(list.Path()); }

    test::TempFolder folder;
    const ServerList list{folder.Path() + "/teleview.ini"};
};

TEST_F(ServerListTest, SkipsUnusableEntriesAndKeepsOtherSections) {
    Write(
        "[Other]\r\nKey=1\r\n"
        "[SERVER INFO 0]\r\nName=A\r\nIP=10.0.0.1\r\nPort=2222\r\n"
        "[SERVER INFO 1]\r\nName=NoHost\r\nIP=\r\nPort=2222\r\n"
        "[SERVER INFO 2]\r\nName=\r\nIP=host.example\r\nPort=70000\r\n"
        "[SERVER INFO 3]\r\nName=B\r\nIP=host.example\r\nPort=8000\r\n"
        "[SERVER INFO 5]\r\nName=AfterAGap\r\nIP=10.0.0.5\r\nPort=1\r\n");
    const std::vector<ServerConnect> expected = {{"A", "10.0.0.1", 2222}, {"B", "host.example", 8000}};
    EXPECT_EQ(list.Load(), expected);
    EXPECT_TRUE(list.IsChanged(expected)) << "the skipped sections are still there";

    ASSERT_TRUE(list.Save(expected));
    EXPECT_EQ(Stored().Sections(), (QStringList{"Other", "SERVER INFO 0", "SERVER INFO 1"}));
    EXPECT_EQ(Stored().ReadString("SERVER INFO 1", "IP"), "host.example");
    EXPECT_EQ(list.Load(), expected);
    EXPECT_FALSE(list.IsChanged(expected));
}

TEST_F(ServerListTest, TellsEveryDifferenceFromTheFile) {
    const std::vector<ServerConnect> stored = {{"Office", "10.0.0.1", 2222}, {"Depot", "10.0.0.2", 2223}};
    ASSERT_TRUE(list.Save(stored));
    EXPECT_FALSE(list.IsChanged(stored));
    EXPECT_TRUE(list.IsChanged({stored[0]}));
    EXPECT_TRUE(list.IsChanged({stored[0], stored[1], stored[1]}));
    EXPECT_TRUE(list.IsChanged({stored[0], {"depot", "10.0.0.2", 2223}})) << "names count in case";
    EXPECT_TRUE(list.IsChanged({stored[0], {"Depot", "10.0.0.2", 2224}}));

    ASSERT_TRUE(list.Save({}));
    EXPECT_FALSE(Stored().HasSection("SERVER INFO 0"));
}

TEST(CheckServer, RefusesWhatCannotBeReached) {
    const struct {
        ServerConnect server;
        std::optional<Text> problem;
    } cases[] = {
        {{"A", "10.0.0.1", 2222}, std::nullopt},           {{"A", "host.example", 65535}, std::nullopt},
        {{"", "10.0.0.1", 2222}, Text::ServerNameIsEmpty}, {{"A", "", 2222}, Text::IpIsEmpty},
        {{"A", "10.0.0.1", 0}, Text::PortIsInvalid},       {{"A", "10.0.0.1", -5}, Text::PortIsInvalid},
        {{"A", "10.0.0.1", 70000}, Text::PortIsInvalid},
    };
    for (const auto& [server, problem] : cases)
        EXPECT_EQ(CheckServer(server), problem) << server.Port;
}

}  // namespace
}  // namespace kelvo::teleview
