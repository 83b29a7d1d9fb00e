#include "tests/e2e/support/Screen.h"

#include <sys/prctl.h>

#include <csignal>

#include "tests/support/Wait.h"

namespace kelvo::test {
namespace {

constexpr int kStartLimitMs = 60'000;
constexpr int kGrabLimitMs = 60'000;
constexpr int kStrongSaturation = 100;
constexpr int kBrightEnough = 60;
constexpr auto kPictureLimit = std::chrono::seconds(90);
// A test camera's picture in one pane of 36 has about 0.4 % of each.
constexpr double kLeastShareOfEachHue = 0.001;

}  // namespace

Screen::Screen(QSize size) {
    server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -displayfd 1 takes a free display number and writes it on standard output once it listens.
    server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                           QString("%1x%2x24").arg(size.width()).arg(size.height())});
    QByteArray number;
    while (!number.endsWith('\n') && server_.waitForReadyRead(kStartLimitMs))
        number += server_.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        qFatal("Xvfb did not start");
    display_ = ':' + QString::fromLatin1(number.trimmed());
}

Screen::~Screen() {
    windowManager_.terminate();
    windowManager_.waitForFinished();
    server_.terminate();
    if (!server_.waitForFinished())
        server_.kill();
}

void Screen::Use(QProcessEnvironment& environment) const {
    environment.insert("DISPLAY", display_);
    environment.insert("QT_QPA_PLATFORM", "xcb");
}

void Screen::StartWindowManager() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Use(environment);
    windowManager_.setProcessEnvironment(environment);
    windowManager_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    windowManager_.start("openbox", {"--sm-disable"});
    if (!windowManager_.waitForStarted(kStartLimitMs))
        qFatal("openbox did not start");
    // It has taken over the screen once it names itself on the root window. Should it end before
    // that, it is started again.
    const bool running = WaitFor(
        [&] {
            if (windowManager_.state() == QProcess::NotRunning) {
                windowManager_.start("openbox", {"--sm-disable"});
                windowManager_.waitForStarted(kStartLimitMs);
            }
            QProcess probe;
            probe.setProcessEnvironment(environment);
            probe.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            return probe.waitForFinished() && probe.readAllStandardOutput().contains("window id");
        },
        std::chrono::milliseconds(kStartLimitMs));
    if (!running)
        qFatal("openbox did not take the screen: %s", windowManager_.readAllStandardError().constData());
}

QImage Screen::Grab(QRect area) const {
    QProcess grabber;
    grabber.start("ffmpeg", {"-v", "error", "-f", "x11grab", "-video_size",
                             QString("%1x%2").arg(area.width()).arg(area.height()), "-i",
                             QString("%1+%2,%3").arg(display_).arg(area.x()).arg(area.y()), "-frames:v", "1",
                             "-f", "image2pipe", "-c:v", "png", "-"});
    if (!grabber.waitForFinished(kGrabLimitMs) || grabber.exitCode() != 0)
        return {};
    return QImage::fromData(grabber.readAllStandardOutput(), "PNG");
}

bool Screen::ShowsPictures(std::optional<QRect> area, const QString& pictureName) const {
    if (!area)
        return false;
    QImage picture;
    const auto shows = [&] {
        picture = Grab(*area);
        return ShowsTestPicture(picture);
    };
    const bool shown = WaitFor(shows, kPictureLimit);
    KeepPicture(picture, pictureName);
    return shown;
}

bool Screen::Changes(QRect area) const {
    const QImage before = Grab(area);
    return !before.isNull() && WaitFor([&] {
        const QImage now = Grab(area);
        return !now.isNull() && now != before;
    });
}

bool ShowsTestPicture(const QImage& picture) {
    if (picture.isNull())
        return false;
    // Counted around red, yellow, green, cyan, blue and magenta.
    std::array<qsizetype, 6> hues{};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.hsvSaturation() > kStrongSaturation && colour.value() > kBrightEnough)
                ++hues[(colour.hsvHue() + 30) / 60 % 6];
        }
    }
    const double area = double(picture.width()) * picture.height();
    return std::ranges::all_of(hues, [&](qsizetype count) { return count / area > kLeastShareOfEachHue; });
}

void KeepPicture(const QImage& picture, const QString& name) {
    if (const QString folder = qEnvironmentVariable("KELVO_SCREENSHOTS"); !folder.isEmpty())
        picture.save(folder + '/' + name + ".png");
}

}  // namespace kelvo::test
