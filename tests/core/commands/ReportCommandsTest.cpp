#include "core/platform/MachineUse.h"
#include "tests/core/commands/RemoteRecorder.h"

namespace kelvo::test {
namespace {

class ReportCommandsTest : public testing::Test {
protected:
    ReportCommandsTest() {
        recorder.Start();
        QDir(recorder.folder.Path("History_Log/PeopleCounting")).removeRecursively();
    }

    void WriteDay(const QString& day, const QByteArray& log) {
        recorder.folder.Write(CountingFolder(".", day) + "/P_Counting_" + day + ".log", log);
    }

    ReportList Fetch() {
        RecorderClient client;
        recorder.Connect(client);
        std::optional<ReportList> days;
        QObject::connect(&client.reports, &ReportSource::CountingListArrived,
                         [&](const ReportList& arrived) { days = arrived; });
        client.reports.RequestCountingList();
        EXPECT_TRUE(WaitFor([&] { return days.has_value(); }));
        return days.value_or(ReportList());
    }

    RemoteRecorder recorder;
};

TEST_F(ReportCommandsTest, TheAnswersHaveTheseBytes) {
    RawClient client(recorder.LoginOf());
    EXPECT_EQ(client.Ask(Command::Get_Counting_Report_List).toHex(), "00000000");
    EXPECT_EQ(client.Ask(Command::Get_BitRate_Report_List).toHex(), "00000000");

    recorder.folder.Write("History_Log/PeopleCounting/B/other.log", "z\n");
    recorder.folder.Write("History_Log/PeopleCounting/file", "");
    WriteDay("A", "x\r\nyy\n");
    EXPECT_EQ(
        client.Ask(Command::Get_Counting_Report_List),
        QByteArray::fromHex("02000000 0100000041 02000000 0100000078 020000007979 0100000042 00000000"));
}

TEST_F(ReportCommandsTest, AClientGetsTheNewestDaysThatFitOneAnswer) {
    WriteDay("2010_12_01", "old\n");
    WriteDay("2010_12_02", QByteArray(999, 'x').append('\n').repeated(34'000));
    WriteDay("2010_12_03", QByteArray("one\ntwo\0 cut\n", 13));
    EXPECT_TRUE(Fetch() == ReportList({{"2010_12_03", {"one", "two"}}}));
}

TEST_F(ReportCommandsTest, AClientGetsTheRecordersLoadAndAnEmptyBitRateList) {
    RecorderClient client;
    recorder.Connect(client);
    std::optional<size_t> bitRateDays;
    std::vector<ServerLoad> loads;
    QObject::connect(&client.reports, &ReportClient::BitRateListArrived,
                     [&](const ReportList& days) { bitRateDays = days.size(); });
    QObject::connect(&client.reports, &ReportSource::ServerLoadArrived,
                     [&](const ServerLoad& load) { loads.push_back(load); });
    client.reports.RequestBitRateList();
    for (int ask = 0; ask < 2; ++ask) {
        client.reports.RequestServerLoad();
        ASSERT_TRUE(WaitFor([&] { return loads.size() == size_t(ask + 1); }));
    }
    EXPECT_EQ(bitRateDays, 0u);
    const std::optional<MemoryUse> memory = ReadMemoryUse();
    ASSERT_TRUE(memory);
    for (const ServerLoad& load : loads) {
        EXPECT_GE(load.processor, 0);
        EXPECT_LE(load.processor, 100);
        EXPECT_EQ(load.memoryTotal, QString::number(memory->total));
        EXPECT_GT(load.memoryRemain.toLongLong(), 0);
        EXPECT_LT(load.memoryRemain.toLongLong(), memory->total);
        EXPECT_NEAR(load.memoryUseRate.toInt(), memory->LoadPercent(), 10);
    }
}

}  // namespace
}  // namespace kelvo::test
