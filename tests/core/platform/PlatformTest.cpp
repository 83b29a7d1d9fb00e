#include <csignal>

#include "core/platform/Autostart.h"
#include "core/platform/Folders.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/MachineUse.h"
#include "core/platform/ProcessorLoad.h"
#include "core/platform/StopSignals.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

TEST(Time, CountsFrom1601AndKeepsItsCalendarFields) {
    EXPECT_EQ(At("1970-01-01 00:00:00").ticks, 116'444'736'000'000'000);

    const SystemTime fields = At("2010-12-31 23:59:59.999").ToSystemTime();
    EXPECT_EQ(fields, (SystemTime{2010, 12, 0, 31, 23, 59, 59, 999}));
    EXPECT_EQ(fields.dayOfWeek, 5);
    EXPECT_EQ(fields.ToFileTime() + 1ms, At("2011-01-01 00:00:00"));
    EXPECT_EQ(fields.ToFileTime().Floor(1min), At("2010-12-31 23:59:00"));
    EXPECT_EQ(CompareSystemTime(fields, {2011, 1, 0, 1}), -1);
    EXPECT_EQ((SystemTime{2010, 2, 0, 30}).ToFileTime(), FileTime{});
}

TEST(Time, TheSystemClockIsLocal) {
    qputenv("TZ", "XXX-5:30");
    tzset();
    const Ticks ahead = SystemClock().Now() - FileTime::From(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(std::chrono::round<std::chrono::minutes>(ahead), 5h + 30min);
}

TEST(Files, AtomicWriteReplacesPrivatelyOrSaysWhyNot) {
    const TempFolder folder;
    const QString path = folder.Write("secrets", "old");
    ASSERT_TRUE(WriteFileAtomically(path, "new", FileAccess::OwnerOnly));
    EXPECT_EQ(folder.Read("secrets"), "new");
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const Status failed = WriteFileAtomically(folder.Path("absent/file"), "new");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.Message().contains("absent/file"));
}

TEST(Files, DeletingATreeFollowsNoLink) {
    const TempFolder folder;
    folder.Write("kept/video", "data");
    QFile::setPermissions(folder.Write("doomed/deep/file", "x"), QFile::ReadOwner);
    QFile::link(folder.Path("kept"), folder.Path("doomed/link"));

    EXPECT_FALSE(DeleteFolderTree(folder.Path("doomed/link/")));
    EXPECT_FALSE(DeleteFolderTree(folder.Path("kept/video")));
    EXPECT_TRUE(DeleteFolderTree(folder.Path("doomed")));
    EXPECT_FALSE(folder.Has("doomed"));
    EXPECT_TRUE(folder.Has("kept/video"));
}

TEST(Files, PlainNamesCannotLeaveTheirFolder) {
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "a\nb"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    EXPECT_TRUE(IsPlainFileName("plan..1.bmp"));
}

TEST(Folders, HomeOverridesTheDataFolder) {
    EXPECT_EQ(ProgramFolder("recorder"), qEnvironmentVariable("KELVO_HOME"));
    qunsetenv("KELVO_HOME");
    EXPECT_EQ(ProgramFolder("recorder"), qEnvironmentVariable("XDG_DATA_HOME") + "/kelvo/recorder");
    EXPECT_TRUE(IsDirectory(ProgramFolder("recorder")));
}

TEST(Folders, NamesAreFoundRegardlessOfCaseTheExactOneFirst) {
    const TempFolder folder;
    for (const char* name :
         {"Resource/Button.BMP", "Resource/Skin.ini", "Resource/skin.ini", "Sounds/Bell.WAV"})
        folder.Write(name, "x");
    QDir(folder.Path()).mkpath("Resource/Folder.bmp");
    const struct {
        const char* wanted;
        const char* found;
    } cases[] = {
        {"Resource/button.bmp", "Resource/Button.BMP"},
        {"RESOURCE/BUTTON.bmp", "Resource/Button.BMP"},
        {"Resource/skin.ini", "Resource/skin.ini"},
        {"Resource/Skin.ini", "Resource/Skin.ini"},
        {"resource/SKIN.INI", "Resource/Skin.ini"},
        {"Resource//button.bmp", "Resource/Button.BMP"},
        {"Resource/folder.bmp", nullptr},
        {"Resource/button.bmp/x", nullptr},
        {"Resource/buton.bmp", nullptr},
    };
    for (const auto& [wanted, found] : cases)
        EXPECT_EQ(FindFileIgnoringCase(folder.Path(wanted)), found ? folder.Path(found) : QString())
            << wanted;

    EXPECT_EQ(FindResources(folder.Path(), "sounds/bell.wav").value(0), folder.Path("Sounds/Bell.WAV"));
}

TEST(InstanceLock, AdmitsOneHolderAFolder) {
    const TempFolder folder, other;
    std::optional<InstanceLock> first(folder.Path());
    EXPECT_EQ(first->GetState(), InstanceLock::State::Held);
    EXPECT_EQ(InstanceLock(folder.Path()).GetState(), InstanceLock::State::HeldByAnother);
    EXPECT_EQ(InstanceLock(other.Path()).GetState(), InstanceLock::State::Held);
    EXPECT_EQ(InstanceLock(other.Path("absent")).GetState(), InstanceLock::State::FolderUnusable);
    first.reset();
    EXPECT_EQ(InstanceLock(folder.Path()).GetState(), InstanceLock::State::Held);
}

TEST(Autostart, WritesAQuotedEntryAndRemovesIt) {
    qputenv("KELVO_HOME", "/srv/site 1");
    const Autostart autostart("Kelvo Vault");
    ASSERT_TRUE(autostart.Enable("/opt/100% $ure/recorder"));
    EXPECT_THAT(
        ReadFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/kelvo-vault.desktop")->toStdString(),
        testing::HasSubstr(R"(Exec=env "KELVO_HOME=/srv/site 1" "/opt/100%% \\$ure/recorder")"));
    ASSERT_TRUE(autostart.Disable());
    EXPECT_FALSE(autostart.IsEnabled());
}

TEST(ProcessorLoad, MeasuresTheIntervalBetweenCalls) {
    const TempFolder folder;
    ProcessorLoad load(folder.Path("stat"));
    EXPECT_EQ(load.GetCpuUsage(), -1);
    folder.Write("stat", "cpu  100 0 100 800 0 0 0 0 0 0\n");
    EXPECT_EQ(load.GetCpuUsage(), 0);
    folder.Write("stat", "cpu  150 0 125 820 5 0 0 0 0 0\n");
    EXPECT_FLOAT_EQ(load.GetCpuUsage(), 75);
    EXPECT_EQ(load.GetCpuUsage(), 0);
}

TEST(MachineUse, ReadsMemoryAndCountsOnlyInterfacesThatTellTheirSpeed) {
    const TempFolder folder;
    EXPECT_FALSE(ReadMemoryUse(folder.Path("meminfo")));
    folder.Write("meminfo", "MemTotal:       16000 kB\nMemFree:  100 kB\nMemAvailable:    4000 kB\n");
    const std::optional<MemoryUse> memory = ReadMemoryUse(folder.Path("meminfo"));
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 16000);
    EXPECT_EQ(memory->available, 4000);
    EXPECT_EQ(memory->LoadPercent(), 75);

    const auto write = [&](int64_t received, int64_t sent) {
        folder.Write("dev", QString("Inter-| Receive | Transmit\n face |bytes packets|bytes\n"
                                    "    lo: 999999999 1 0 0 0 0 0 0 999999999 1 0 0 0 0 0 0\n"
                                    "  eth0: %1 1 0 0 0 0 0 0 %2 1 0 0 0 0 0 0\n")
                                .arg(received)
                                .arg(sent)
                                .toUtf8());
    };
    NetworkLoad load(folder.Path("dev"), folder.Path("net"));
    write(1000, 1000);
    EXPECT_EQ(load.GetUsage(), 0);
    write(2'000'000'000, 1000);
    EXPECT_EQ(load.GetUsage(), 0) << "without a known speed";
    folder.Write("net/eth0/speed", "1000\n");
    EXPECT_EQ(load.GetUsage(), 0);
    write(2'000'000'001, 1001);
    const float little = load.GetUsage();
    EXPECT_GT(little, 0);
    EXPECT_LT(little, 100);
    write(4'000'000'000, 1001);
    EXPECT_EQ(load.GetUsage(), 100);
}

TEST(StopSignals, ArriveInTheEventLoop) {
    QObject context;
    bool stopped = false;
    OnStopSignal(&context, [&] { stopped = true; });
    std::raise(SIGTERM);
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(WaitFor([&] { return stopped; }));
}

}  // namespace
}  // namespace kelvo::test
