#include <sys/prctl.h>

#include <csignal>

#include "tests/e2e/support/RecorderHome.h"
#include "tests/support/Paths.h"
#include "tests/support/Wait.h"

// Last, for their macros.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#undef Status

namespace kelvo::test {
namespace {

// An X server of two screens, each a monitor of 1600 x 1200. The second also offers two modes of
// 1280 x 1024 that differ only in their timing, and shows the later one.
class TwoMonitors {
public:
    TwoMonitors() {
        server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1600x1200x24",
                               "-screen", "1", "1600x1200x24"});
        QByteArray number;
        while (!number.endsWith('\n') && server_.waitForReadyRead(60'000))
            number += server_.readAllStandardOutput();
        display_ = ':' + QString::fromLatin1(number.trimmed());
        x_ = XOpenDisplay(display_.toLatin1().constData());
        if (!x_)
            qFatal("Xvfb did not start");
        AddMode("1280x1024 at 60", 108'000'000);
        XRRModeInfo* later = AddMode("1280x1024 at 75", 135'000'000);
        Resources resources(x_);
        XRROutputInfo* output = XRRGetOutputInfo(x_, resources.get(), resources.get()->outputs[0]);
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(x_, resources.get(), output->crtc);
        XRRSetCrtcConfig(x_, resources.get(), output->crtc, CurrentTime, 0, 0, later->id, crtc->rotation,
                         crtc->outputs, crtc->noutput);
        XRRFreeCrtcInfo(crtc);
        XRRFreeOutputInfo(output);
        XRRFreeModeInfo(later);
        XSync(x_, False);
    }
    ~TwoMonitors() {
        XCloseDisplay(x_);
        server_.terminate();
        server_.waitForFinished();
    }

    void Use(QProcessEnvironment& environment) const {
        environment.insert("DISPLAY", display_);
        environment.insert("QT_QPA_PLATFORM", "xcb");
    }

    // The name of the mode that the second monitor shows.
    QString Mode() const {
        Resources resources(x_);
        XRROutputInfo* output = XRRGetOutputInfo(x_, resources.get(), resources.get()->outputs[0]);
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(x_, resources.get(), output->crtc);
        QString name;
        for (int index = 0; index < resources.get()->nmode; ++index) {
            const XRRModeInfo& mode = resources.get()->modes[index];
            if (mode.id == crtc->mode)
                name = QString::fromLatin1(mode.name, int(mode.nameLength));
        }
        XRRFreeCrtcInfo(crtc);
        XRRFreeOutputInfo(output);
        return name;
    }

private:
    class Resources {
    public:
        explicit Resources(Display* x) : resources_(XRRGetScreenResourcesCurrent(x, RootWindow(x, 1))) {}
        ~Resources() { XRRFreeScreenResources(resources_); }
        XRRScreenResources* get() const { return resources_; }

    private:
        XRRScreenResources* resources_;
    };

    XRRModeInfo* AddMode(const char* name, unsigned long dotClock) {
        XRRModeInfo* mode = XRRAllocModeInfo(name, int(strlen(name)));
        mode->width = 1280;
        mode->height = 1024;
        mode->dotClock = dotClock;
        mode->hTotal = 1688;
        mode->vTotal = 1066;
        mode->id = XRRCreateMode(x_, RootWindow(x_, 1), mode);
        Resources resources(x_);
        XRRAddOutputMode(x_, resources.get()->outputs[0], mode->id);
        XSync(x_, False);
        return mode;
    }

    QProcess server_;
    QString display_;
    Display* x_ = nullptr;
};

// The recorder gives the second monitor the first one's mode while it runs. Killed, it cannot put the old
// one back; the next start does, the very mode and not another of its size, and then runs as before.
TEST(MonitorModesTest, AKilledRecordersOtherMonitorGetsItsModeBackAtTheNextStart) {
    const TwoMonitors monitors;
    ASSERT_EQ(monitors.Mode(), "1280x1024 at 75");
    RecorderHome home;
    QProcessEnvironment environment = home.Environment();
    monitors.Use(environment);
    {
        StoppingProcess killed;
        killed.setProcessEnvironment(environment);
        killed.start(ProgramPath("recorder"), {});
        ASSERT_TRUE(home.Logs("Kelvo Vault startup"));
        ASSERT_TRUE(WaitFor([&] { return monitors.Mode() == "1600x1200"; }));
        EXPECT_TRUE(home.folder.Has("DisplayModes.ini"));
        kill(pid_t(killed.processId()), SIGKILL);
        ASSERT_TRUE(killed.waitForFinished());
    }
    EXPECT_EQ(monitors.Mode(), "1600x1200");

    StoppingProcess next;
    next.setProcessEnvironment(environment);
    next.start(ProgramPath("recorder"), {});
    EXPECT_TRUE(
        home.Logs("1/screen: the mode that the last run left changed, 1280x1024 (1280x1024 at 75, "
                  "75.02 Hz), is put back"));
    EXPECT_TRUE(WaitFor([&] { return monitors.Mode() == "1600x1200"; }))
        << home.folder.Read("System.log").toStdString();
    EXPECT_EQ(RecorderHome::Stop(next), 0);
    EXPECT_EQ(monitors.Mode(), "1280x1024 at 75");
    EXPECT_FALSE(home.folder.Has("DisplayModes.ini"));
}

// A file that names a mode the second monitor no longer offers (another monitor or driver since the last
// run): the start says so, keeps the mode it found in the file's place before it switches, and a clean stop
// leaves the monitor in that mode.
TEST(MonitorModesTest, AModeThatIsNoLongerOfferedLeavesTheMonitorAsTheStartFoundIt) {
    const TwoMonitors monitors;
    RecorderHome home;
    home.folder.Write("DisplayModes.ini",
                      "[1/screen]\r\nWidth=1280\r\nHeight=1024\r\nName=1280x1024 at 50\r\n"
                      "DotClock=90000000\r\nHTotal=1688\r\nVTotal=1066\r\nFlags=0\r\n");
    QProcessEnvironment environment = home.Environment();
    monitors.Use(environment);
    StoppingProcess recorder;
    recorder.setProcessEnvironment(environment);
    recorder.start(ProgramPath("recorder"), {});
    EXPECT_TRUE(
        home.Logs("1/screen: the mode that the last run left changed, 1280x1024 (1280x1024 at 50, "
                  "50.02 Hz), cannot be put back: it no longer offers that mode; the end puts back "
                  "1280x1024 (1280x1024 at 75, 75.02 Hz) instead"))
        << home.folder.Read("System.log").toStdString();
    EXPECT_TRUE(WaitFor([&] { return monitors.Mode() == "1600x1200"; }));
    EXPECT_TRUE(home.folder.Read("DisplayModes.ini").contains("Name=1280x1024 at 75"));
    EXPECT_EQ(RecorderHome::Stop(recorder), 0);
    EXPECT_EQ(monitors.Mode(), "1280x1024 at 75");
    EXPECT_FALSE(home.folder.Has("DisplayModes.ini"));
}

}  // namespace
}  // namespace kelvo::test
