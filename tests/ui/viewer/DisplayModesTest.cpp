#include "ui/viewer/DisplayModes.h"

#include <gmock/gmock.h>
#include <sys/prctl.h>

#include <QProcess>
#include <csignal>

#include "core/foundation/Translator.h"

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
    };

    QList<Monitor> Monitors() override {
        QList<Monitor> monitors;
        for (const FakeMonitor& fake : fakes)
            monitors << fake.monitor;
        return monitors;
    }

    Status SetSize(const QString& name, QSize size) override {
        for (FakeMonitor& fake : fakes) {
            if (fake.monitor.name != name)
                continue;
            if (!fake.offersDesignSize)
                return Status::Failure("it offers no mode of that size");
            calls << QString("%1 %2x%3").arg(name).arg(size.width()).arg(size.height());
            fake.monitor.size = size;
            return Status::Ok();
        }
        return Status::Failure("no such monitor");
    }

    QList<FakeMonitor> fakes;
    QStringList calls;
};

// One that would reach over its neighbour stays as it is, as does one that offers no such mode.
TEST(DisplayModesTest, TheOtherMonitorsTakeTheFirstOnesModeUntilTheEnd) {
    FakeModes modes;
    modes.fakes = {{{"0/right", {1280, 1024}, false, {1600, 0}}, true},
                   {{"0/main", {1600, 1200}, true, {0, 0}}, true},
                   {{"0/far", {1280, 1024}, false, {2880, 0}}, true},
                   {{"0/below", {1280, 1024}, false, {0, 1200}}, true},
                   {{"0/same", {1600, 1200}, false, {0, 2400}}, true},
                   {{"1/old", {1280, 1024}, false, {0, 0}, 1}, false}};
    QStringList log;
    {
        const SecondaryModes secondary(modes, {1600, 1200}, [&](const QString& line) { log << line; });
        EXPECT_THAT(modes.calls, ElementsAre("0/far 1600x1200", "0/below 1600x1200"));
        EXPECT_THAT(log, ElementsAre("The display doesn't support 1600 x1200 8/8/8 bit mode. - 0/right: it "
                                     "would cover part of 0/far",
                                     "The display doesn't support 1600 x1200 8/8/8 bit mode. - 1/old: it "
                                     "offers no mode of that size"));
        EXPECT_EQ(modes.Monitors()[0].size, QSize(1280, 1024));
    }
    EXPECT_THAT(modes.calls,
                ElementsAre("0/far 1600x1200", "0/below 1600x1200", "0/far 1280x1024", "0/below 1280x1024"));
    EXPECT_EQ(log.size(), 2);
}

// The log line is filled as the English text is, and a translation of other places is not used.
TEST(DisplayModesTest, TheLogLineTakesATranslationOfTheSamePlacesOnly) {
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
        const SecondaryModes secondary(modes, {1600, 1200}, [&](const QString& logged) { log << logged; });
        EXPECT_THAT(log, ElementsAre(line + " - 1/old: it offers no mode of that size"));
    }
    InstallLanguage({});
}

// An X server of two screens that offer one mode each, as Xvfb does: the second stays as it is.
TEST(DisplayModesTest, AnXServerThatOffersNoSuchModeKeepsIt) {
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
        const SecondaryModes secondary(*modes, {1600, 1200}, [&](const QString& line) { log << line; });
        EXPECT_THAT(sizes(), ElementsAre("0/screen 1600x1200 first", "1/screen 1280x1024"));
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
