#include <sys/resource.h>

#include <csignal>

#include "core/foundation/LogFileManager.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

const QByteArray kFirstLine = "- 12/15/10 16:07:05\r\n";

QByteArray Entry(const QByteArray& text) {
    return "12/15/10 16:07:05 \t- " + text + "\r\n";
}

struct Logs : testing::Test {
    TempFolder folder;
    FakeClock clock{At("2010-12-15 16:07:05")};
    CLogFileManager logs{clock};
};

TEST_F(Logs, EntriesGoToBothFilesOfAnEnabledKind) {
    logs.WriteLog(LogKind::User, "lost");
    logs.WriteLogWhenAdded(LogKind::User, "held");
    logs.AddLogFile(LogKind::User, folder.Path(), "User");
    logs.WriteLog(LogKind::User, "Login\r\nforged", "admin");
    logs.WriteLog(LogKind::User, QChar(0xD83D) + QString("cut\nforged"));
    logs.EnableLog(LogKind::User, false);
    logs.WriteLog(LogKind::User, "disabled");

    EXPECT_EQ(folder.Read("User.log"),
              kFirstLine + Entry("held") + Entry("admin : Login forged") + Entry("?cut forged"));
    EXPECT_EQ(folder.Read("User.bak"), folder.Read("User.log"));
}

TEST_F(Logs, AFullLogMovesToOldButOnlyWhenItCan) {
    const QByteArray almostFull = kFirstLine.leftJustified(524288 - 5, '.');
    folder.Write("System.log", almostFull);
    QDir().mkpath(folder.Path("System.old/in the way"));
    logs.AddLogFile(LogKind::System, folder.Path(), "System");
    logs.WriteLog(LogKind::System, "12345");
    EXPECT_EQ(folder.Read("System.log").size(), almostFull.size() + Entry("12345").size());

    DeleteFolderTree(folder.Path("System.old"));
    logs.WriteLog(LogKind::System, "next");
    EXPECT_TRUE(folder.Read("System.old") == almostFull + Entry("12345"));
    EXPECT_EQ(folder.Read("System.log"), kFirstLine + Entry("next"));
    EXPECT_EQ(folder.Read("System.bak"), kFirstLine + Entry("next"));
}

TEST_F(Logs, AFullDiskLeavesNoHalfEntry) {
    logs.AddLogFile(LogKind::System, folder.Path(), "System");
    rlimit room{};
    ::getrlimit(RLIMIT_FSIZE, &room);
    const rlimit full{rlim_t(kFirstLine.size() + 10), room.rlim_max};
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &full);
    logs.WriteLog(LogKind::System, "lost");
    ::setrlimit(RLIMIT_FSIZE, &room);
    std::signal(SIGXFSZ, handler);

    logs.WriteLog(LogKind::System, "next");
    EXPECT_EQ(folder.Read("System.log"), kFirstLine + Entry("next"));
}

TEST_F(Logs, OpeningMendsOneFileFromTheOther) {
    const struct {
        QByteArray log, twin, both;
    } cases[] = {
        {"+ log", "- twin", "- twin"}, {"- log", "+ twin", "- log"}, {"+ log", "+ twin", "+ log"},
        {"? log", "- twin", "- twin"}, {"", "+ twin", "+ twin"},     {"+ log", "", "+ log"},
        {"? log", "", kFirstLine},
    };
    for (const auto& [log, twin, both] : cases) {
        folder.Write("Motion.log", log);
        folder.Write("Motion.bak", twin);
        const CLogFile file(folder.Path(), "Motion", kLogSizeLimit, clock);
        EXPECT_EQ(folder.Read("Motion.log"), both);
        EXPECT_EQ(folder.Read("Motion.bak"), both);
    }
}

}  // namespace
}  // namespace kelvo::test
