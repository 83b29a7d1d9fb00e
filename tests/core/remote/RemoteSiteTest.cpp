#include "core/remote/site/RemoteSite.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

class RemoteSiteTest : public testing::Test {
protected:
    RemoteSiteTest() { recorder.Start(); }

    Status Connect(const QString& user, const QString& password) {
        return site.Connect({kLoopbackAddress, recorder.port}, user, password);
    }

    RemoteRecorder recorder;
    RecorderClient client;
    TempFolder folder;
    RemoteSite site{client, folder.Path(), [] { return 0.f; }};
};

TEST_F(RemoteSiteTest, GrantsNothingUntilTheRecorderHasToldTheLoginsRights) {
    recorder.AddUser("viewer", {});
    std::vector<VORN_NET::ClientState> failures;
    QObject::connect(&client.control, &CClientControl::AttemptFailed,
                     [&](VORN_NET::ClientState state) { failures.push_back(state); });
    ASSERT_TRUE(Connect("viewer", "wrong"));
    EXPECT_TRUE(WaitFor([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), VORN_NET::ClientState::Rejected);
    EXPECT_FALSE(site.IsLoggedIn());
    EXPECT_FALSE(site.Require(Right::Control));

    ASSERT_TRUE(Connect("viewer", "viewer-pw"));
    EXPECT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));
    EXPECT_EQ(site.ChannelCount(), TestRecorder::kChannels);
    EXPECT_TRUE(site.IsConnected());
    EXPECT_TRUE(site.CurrentUser().Has(Right::Network));
    EXPECT_FALSE(site.Require(Right::Setting));

    site.Disconnect();
    EXPECT_FALSE(site.IsConnected());
    EXPECT_TRUE(WaitFor([&] { return !site.IsLoggedIn(); }));
}

TEST_F(RemoteSiteTest, TellsWhyTheRecorderHasThrownTheLoginOff) {
    recorder.AddUser("viewer", {});
    QStringList warnings;
    QObject::connect(&site, &Site::Warning, [&](const QString& text) { warnings << text; });
    ASSERT_TRUE(Connect("viewer", "viewer-pw"));
    ASSERT_TRUE(WaitFor([&] { return site.IsLoggedIn(); }));

    UserTable table = *recorder.Store().Users();
    table.back().Rights[Right::Search] = true;
    ASSERT_TRUE(recorder.site->Accounts().Save(table));
    EXPECT_TRUE(WaitFor([&] { return !warnings.isEmpty(); }));
    EXPECT_EQ(warnings, QStringList{"Server deletes the connection."});
    EXPECT_FALSE(site.IsConnected());
}

}  // namespace
}  // namespace kelvo::test
