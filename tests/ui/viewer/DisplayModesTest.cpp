#include "ui/viewer/DisplayModes.h"

#include <gmock/gmock.h>
#include <sys/prctl.h>

#include <QProcess>
#include <csignal>

#include "core/foundation/IniFile.h"
#include "core/foundation/Translator.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Monitors of which some offer the design mode.
class FakeModes : public DisplayModes {
public:
    struct FakeMonitor {
        Monitor monitor;
        bool offersDesignSize;
        QString lacks = {};  // the name of a mode that it no longer offers
    };

    QList<Monitor> Monitors() override {
        QList<Monitor> monitors;
        for (const FakeMonitor& fake : fakes) {
            monitors << fake.monitor;
            if (monitors.back().mode.size.isEmpty())
                monitors.back().mode.size = fake.monitor.size;
        }
        return monitors;
    }

    Status SetSize(const QString& name, QSize size) override {
        return SetMode(name, {.size = size, .name = "designed"});
    }

    // Every mode but the design mode is offered.
    Status SetMode(const QString& name, const Mode& mode) override {
        for (FakeMonitor& fake : fakes) {
            if (fake.monitor.name != name)
                continue;
            if (!fake.offersDesignSize)
                return Status::Failure("it offers no mode of that size");
            if (!fake.lacks.isEmpty() && mode.name == fake.lacks)
                return Status::Failure("it no longer offers that mode");
            if (whenSet)
                whenSet();
            calls << name + " " + mode.Describe();
            fake.monitor.size = mode.size;
            fake.monitor.mode = mode;
            return Status::Ok();
        }
        return Status::Failure("no such monitor");
    }

    QList<FakeMonitor> fakes;
    QStringList calls;
    std::function<void()> whenSet;
};

class DisplayModesTest : public testing::Test {
protected:
    TempFolder folder;
    const QString saved = folder.Path("DisplayModes.ini");
};

// One that would reach over its neighbour stays as it is, as does one that offers no such mode.
TEST_F(DisplayModesTest, TheOtherMonitorsTakeTheFirstOnesModeUntilTheEnd) {
    FakeModes modes;
    modes.fakes = {{{"0/right", {1280, 1024}, false, {1600, 0}}, true},
                   {{"0/main", {1600, 1200}, true, {0, 0}}, true},
                   {{"0/far", {1280, 1024}, false, {2880, 0}}, true},
                   {{"0/below", {1280, 1024}, false, {0, 1200}}, true},
                   {{"0/same", {1600, 1200}, false, {0, 2400}}, true},
                   {{"1/old", {1280, 1024}, false, {0, 0}, 1}, false}};
    QStringList log;
    {
        const SecondaryModes secondary(modes, QSize(1600, 1200), saved,
                                       [&](const QString& line) { log << line; });
        EXPECT_THAT(modes.calls, ElementsAre("0/far 1600x1200 (designed)", "0/below 1600x1200 (designed)"));
        EXPECT_THAT(log, ElementsAre("The display doesn't support 1600 x1200 8/8/8 bit mode. - 0/right: it "
                                     "would cover part of 0/far",
                                     "The display doesn't support 1600 x1200 8/8/8 bit mode. - 1/old: it "
                                     "offers no mode of that size"));
        EXPECT_EQ(modes.Monitors()[0].size, QSize(1280, 1024));
    }
    EXPECT_THAT(modes.calls, ElementsAre("0/far 1600x1200 (designed)", "0/below 1600x1200 (designed)",
                                         "0/far 1280x1024", "0/below 1280x1024"));
    EXPECT_EQ(log.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(saved));
}

// The modes to put back are on disk before the change; a run that ends without putting them back leaves
// them there, and the next start puts them back, each in the very mode it had, before it changes them again.
TEST_F(DisplayModesTest, ARunThatWasKilledHasItsModesPutBackByTheNext) {
    const DisplayModes::Mode old{
        .size = {1280, 1024}, .name = "slow", .dotClock = 108'000'000, .hTotal = 1688, .vTotal = 1066};
    FakeModes modes;
    modes.fakes = {{{"0/main", {1600, 1200}, true}, true},
                   {{"1/old", {1280, 1024}, false, {}, 1, old}, true}};
    QStringList log;
    const auto logTo = [&](const QString& line) { log << line; };
    modes.whenSet = [&] { EXPECT_TRUE(IniFile::Load(saved).HasSection("1/old")); };
    auto killed = std::make_unique<SecondaryModes>(modes, QSize(1600, 1200), saved, logTo);
    std::ignore = killed.release();  // as SIGKILL leaves it
    modes.whenSet = {};
    EXPECT_EQ(modes.Monitors()[1].size, QSize(1600, 1200));

    for (const std::optional<QSize> design : {std::optional(QSize(1600, 1200)), std::optional<QSize>()}) {
        SCOPED_TRACE(design.has_value());
        modes.calls.clear();
        {
            const SecondaryModes next(modes, design, saved, logTo);
            EXPECT_EQ(modes.calls.value(0), "1/old 1280x1024 (slow, 60.02 Hz)");
            EXPECT_EQ(
                log.value(0),
                "1/old: the mode that the last run left changed, 1280x1024 (slow, 60.02 Hz), is put back");
            EXPECT_EQ(QFileInfo::exists(saved), design.has_value());
            log.clear();
        }
        EXPECT_TRUE(modes.Monitors()[1].mode.IsSameAs(old));
        EXPECT_FALSE(QFileInfo::exists(saved));
        std::ignore = std::make_unique<SecondaryModes>(modes, QSize(1600, 1200), saved, logTo).release();
    }
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

    // A monitor that cannot take it now ends as this start found it.
    modes.fakes[1].offersDesignSize = false;
    {
        const SecondaryModes next(modes, QSize(1600, 1200), saved, logTo);
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(
            log[0].endsWith("cannot be put back: it offers no mode of that size; the end puts back "
                            "1600x1200 (designed) instead"))
            << log[0].toStdString();
        EXPECT_EQ(IniFile::Load(saved).ReadString("1/old", "Name"), "designed");
        modes.fakes[1].offersDesignSize = true;
    }
    EXPECT_EQ(modes.Monitors()[1].mode.name, "designed");
    EXPECT_FALSE(QFileInfo::exists(saved));
}

// Without the file that would put the mode back, the monitor is left alone, and the log says why.
TEST_F(DisplayModesTest, AModeFileThatCannotBeWrittenLeavesTheMonitorAlone) {
    folder.Write("file", "");
    for (const QString& place :
         {folder.Path("absent/DisplayModes.ini"), folder.Path("file/DisplayModes.ini")}) {
        SCOPED_TRACE(place.toStdString());
        FakeModes modes;
        modes.fakes = {{{"0/main", {1600, 1200}, true}, true},
                       {{"1/old", {1280, 1024}, false, {0, 0}, 1}, true}};
        QStringList log;
        {
            const SecondaryModes secondary(modes, QSize(1600, 1200), place,
                                           [&](const QString& line) { log << line; });
            EXPECT_THAT(modes.calls, IsEmpty());
        }
        EXPECT_THAT(modes.calls, IsEmpty());
        ASSERT_EQ(log.size(), 1);
        const QString start =
            "1/old keeps its mode: the mode file, which puts it back, cannot be written: " + place + " - ";
        EXPECT_TRUE(log[0].startsWith(start) && log[0].size() > start.size()) << log[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(place));
    }
}

// A mode file that is a folder can be neither read nor removed nor written: the log says so of the file
// found at the start, once each, and the monitor keeps its mode.
TEST_F(DisplayModesTest, AModeFileThatCannotBeReadNorRemovedIsToldAsSuch) {
    folder.Write("DisplayModes.ini/inside", "");
    FakeModes modes;
    modes.fakes = {{{"0/main", {1600, 1200}, true}, true}, {{"1/old", {1280, 1024}, false, {0, 0}, 1}, true}};
    QStringList log;
    {
        const SecondaryModes secondary(modes, QSize(1600, 1200), saved,
                                       [&](const QString& line) { log << line; });
    }
    EXPECT_THAT(modes.calls, IsEmpty());
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith(saved + " cannot be read (") &&
                log[0].endsWith("), so no mode in it is put back"))
        << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith(saved + ", found at the start, cannot be removed ("))
        << log[1].toStdString();
    EXPECT_TRUE(
        log[2].startsWith("1/old keeps its mode: the mode file, which puts it back, cannot be written: "))
        << log[2].toStdString();
}

// A file that names a mode the monitor lacks (another monitor or driver since), or that cannot be read,
// gives way to the modes that the monitors have at the start, on disk before any switch, and a clean end
// leaves every monitor as the start found it.
TEST_F(DisplayModesTest, AModeThatCannotBePutBackGivesWayToTheOneTheStartFound) {
    const DisplayModes::Mode now{.size = {1280, 1024}, .name = "now", .dotClock = 135'000'000};
    const struct {
        const char* name;
        QByteArray file;
        QString logged;
    } cases[] = {
        {"lacked", "[1/old]\nWidth=1280\nHeight=1024\nName=gone\nDotClock=50000000\n",
         "1/old: the mode that the last run left changed, 1280x1024 (gone), cannot be put back: it no "
         "longer offers that mode; the end puts back 1280x1024 (now) instead"},
        {"garbage", QByteArray("\x7f\x45\x4c\x46\x00\x01", 6),
         saved + " names no monitor, so no mode in it is put back"},
        {"no section", "Width=1280\nHeight=1024\n",
         saved + " names no monitor, so no mode in it is put back"},
        {"no size", "[1/old]\nName=gone\n", saved + ": 1/old holds no mode, and is dropped"},
    };
    for (const auto& [name, file, logged] : cases) {
        SCOPED_TRACE(name);
        FakeModes modes;
        modes.fakes = {{{"0/main", {1600, 1200}, true}, true},
                       {{"1/old", {1280, 1024}, false, {}, 1, now}, true, "gone"}};
        folder.Write("DisplayModes.ini", file);
        modes.whenSet = [&] { EXPECT_EQ(IniFile::Load(saved).ReadString("1/old", "DotClock"), "135000000"); };
        QStringList log;
        {
            const SecondaryModes secondary(modes, QSize(1600, 1200), saved,
                                           [&](const QString& line) { log << line; });
            EXPECT_EQ(modes.Monitors()[1].size, QSize(1600, 1200));
        }
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(logged)) << log[0].toStdString();
        EXPECT_THAT(modes.calls, ElementsAre("1/old 1600x1200 (designed)", "1/old " + now.Describe()));
        EXPECT_FALSE(QFileInfo::exists(saved));
    }
}

// The log line is filled as the English text is, and a translation of other places is not used.
TEST_F(DisplayModesTest, TheLogLineTakesATranslationOfTheSamePlacesOnly) {
    FakeModes modes;
    modes.fakes = {{{"0/main", {1600, 1200}, true}, true}, {{"1/old", {1280, 1024}, false, {}, 1}, false}};
    const struct {
        QString translation, line;
    } cases[] = {
        {"Kein Modus %d x %d (%d/%d/%d)", "Kein Modus 1600 x 1200 (8/8/8)"},
        {"Kein Modus %s x %s", "The display doesn't support 1600 x1200 8/8/8 bit mode."},
    };
    for (const auto& [translation, line] : cases) {
        InstallLanguage(LoadStringToTranslate(
            {{LoadStringToTranslate::MakeTranslationKey(EnglishText(Text::UnsupportedDisplayMode)),
              translation}}));
        QStringList log;
        const SecondaryModes secondary(modes, QSize(1600, 1200), saved,
                                       [&](const QString& logged) { log << logged; });
        EXPECT_THAT(log, ElementsAre(line + " - 1/old: it offers no mode of that size"));
    }
    InstallLanguage({});
}

// An X server of two screens that offer one mode each, as Xvfb does: the second stays as it is.
TEST_F(DisplayModesTest, AnXServerThatOffersNoSuchModeKeepsIt) {
    QProcess server;
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1600x1200x24", "-screen",
                          "1", "1280x1024x24"});
    QByteArray number;
    while (!number.endsWith('\n') && server.waitForReadyRead(60'000))
        number += server.readAllStandardOutput();
    ASSERT_FALSE(number.trimmed().isEmpty());
    std::unique_ptr<DisplayModes> modes = XRandrDisplayModes(':' + number.trimmed());
    ASSERT_TRUE(modes);
    const auto sizes = [&] {
        QStringList listed;
        for (const DisplayModes::Monitor& monitor : modes->Monitors())
            listed << QString("%1 %2x%3%4")
                          .arg(monitor.name)
                          .arg(monitor.size.width())
                          .arg(monitor.size.height())
                          .arg(monitor.isFirst ? " first" : "");
        return listed;
    };
    EXPECT_THAT(sizes(), ElementsAre("0/screen 1600x1200 first", "1/screen 1280x1024"));

    QStringList log;
    {
        const SecondaryModes secondary(*modes, QSize(1600, 1200), saved,
                                       [&](const QString& line) { log << line; });
        EXPECT_THAT(sizes(), ElementsAre("0/screen 1600x1200 first", "1/screen 1280x1024"));
        EXPECT_FALSE(QFileInfo::exists(saved));
    }
    ASSERT_EQ(log.size(), 1);
    EXPECT_THAT(log[0].toStdString(), HasSubstr("1/screen: it offers no mode of that size"));
    EXPECT_TRUE(modes->SetSize("1/screen", {1280, 1024}));
    EXPECT_FALSE(modes->SetSize("2/screen", {1280, 1024}));
    modes.reset();
    server.terminate();
    server.waitForFinished();
}

}  // namespace
}  // namespace kelvo::test
