#include "ui/viewer/DisplayModes.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "core/foundation/IniFile.h"
#include "core/foundation/Texts.h"

// Last, for their macros.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#undef Status  // Xlib's int, which kelvo::Status would be taken for

namespace kelvo {
namespace {

constexpr int kBitsPerColour = 8;  // of the 32-bit mode that the windows are drawn in

// A monitor grows to the right and down from its corner: not over another of its desktop.
Status RoomFor(const QList<DisplayModes::Monitor>& monitors, const DisplayModes::Monitor& monitor,
               QSize size) {
    const QRect wanted(monitor.position, size);
    for (const DisplayModes::Monitor& other : monitors) {
        if (other.name != monitor.name && other.desktop == monitor.desktop &&
            wanted.intersects(QRect(other.position, other.size)))
            return Status::Failure("it would cover part of " + other.name);
    }
    return Status::Ok();
}

// Xlib ends the process on an error that nobody handles; one request's error is a refused change here.
class XErrorCatcher {
public:
    explicit XErrorCatcher(Display* display) : display_(display) {
        XSync(display_, False);
        error_ = 0;
        former_ = XSetErrorHandler(&XErrorCatcher::Catch);
    }
    ~XErrorCatcher() { XSetErrorHandler(former_); }

    // The error of the requests so far, or 0.
    int Error() {
        XSync(display_, False);
        return std::exchange(error_, 0);
    }

private:
    static int Catch(Display*, XErrorEvent* event) {
        error_ = event->error_code;
        return 0;
    }

    static inline int error_ = 0;
    Display* display_;
    int (*former_)(Display*, XErrorEvent*);
};

template <class T, auto Free>
struct XFree {
    void operator()(T* pointer) const { Free(pointer); }
};
using Resources = std::unique_ptr<XRRScreenResources, XFree<XRRScreenResources, XRRFreeScreenResources>>;
using OutputInfo = std::unique_ptr<XRROutputInfo, XFree<XRROutputInfo, XRRFreeOutputInfo>>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, XFree<XRRCrtcInfo, XRRFreeCrtcInfo>>;

DisplayModes::Mode ModeOf(const XRRModeInfo& info) {
    return {.size = QSize(int(info.width), int(info.height)),
            .name = QString::fromUtf8(info.name, int(info.nameLength)),
            .dotClock = qint64(info.dotClock),
            .hTotal = int(info.hTotal),
            .vTotal = int(info.vTotal),
            .flags = quint64(info.modeFlags)};
}

// The first mode that the output offers, in its order of preference, that passes `fits`.
RRMode FindMode(const XRRScreenResources& resources, const XRROutputInfo& output,
                const std::function<bool(const DisplayModes::Mode&)>& fits) {
    for (int offered = 0; offered < output.nmode; ++offered) {
        for (int known = 0; known < resources.nmode; ++known) {
            const XRRModeInfo& info = resources.modes[known];
            if (info.id == output.modes[offered] && fits(ModeOf(info)))
                return info.id;
        }
    }
    return 0;
}

// A monitor is an output that shows a picture, named "<X screen>/<output>".
class XRandrModes : public DisplayModes {
public:
    explicit XRandrModes(Display* display) : display_(display) {}
    ~XRandrModes() override { XCloseDisplay(display_); }

    QList<Monitor> Monitors() override {
        QList<Monitor> monitors;
        for (int screen = 0; screen < ScreenCount(display_); ++screen) {
            const Window root = RootWindow(display_, screen);
            const Resources resources(XRRGetScreenResourcesCurrent(display_, root));
            const RROutput primary = XRRGetOutputPrimary(display_, root);
            for (int index = 0; resources && index < resources->noutput; ++index) {
                const RROutput output = resources->outputs[index];
                const OutputInfo info(XRRGetOutputInfo(display_, resources.get(), output));
                if (!info || info->connection == RR_Disconnected || !info->crtc)
                    continue;
                const CrtcInfo crtc(XRRGetCrtcInfo(display_, resources.get(), info->crtc));
                if (!crtc || !crtc->mode)
                    continue;
                Monitor monitor{.name = QString("%1/%2").arg(screen).arg(QString::fromUtf8(info->name)),
                                .size = QSize(int(crtc->width), int(crtc->height)),
                                .isFirst = screen == DefaultScreen(display_) && output == primary,
                                .position = QPoint(crtc->x, crtc->y),
                                .desktop = screen};
                for (int known = 0; known < resources->nmode; ++known) {
                    if (resources->modes[known].id == crtc->mode)
                        monitor.mode = ModeOf(resources->modes[known]);
                }
                monitors << monitor;
            }
        }
        // Without a primary output that shows a picture, the first of the default screen stands for it.
        const QString defaultScreen = QString("%1/").arg(DefaultScreen(display_));
        if (!std::ranges::any_of(monitors, &Monitor::isFirst)) {
            const auto first = std::ranges::find_if(
                monitors, [&](const Monitor& monitor) { return monitor.name.startsWith(defaultScreen); });
            if (first != monitors.end())
                first->isFirst = true;
        }
        return monitors;
    }

    Status SetSize(const QString& monitor, QSize size) override {
        return Set(
            monitor, [size](const Mode& mode) { return mode.size == size; },
            "it offers no mode of that size");
    }

    Status SetMode(const QString& monitor, const Mode& wanted) override {
        return Set(
            monitor, [&wanted](const Mode& mode) { return mode.IsSameAs(wanted); },
            "it no longer offers that mode");
    }

private:
    Status Set(const QString& monitor, const std::function<bool(const Mode&)>& fits,
               const QString& unoffered) {
        const int screen = monitor.section('/', 0, 0).toInt();
        const QByteArray name = monitor.section('/', 1).toUtf8();
        if (screen < 0 || screen >= ScreenCount(display_))
            return Status::Failure("no such monitor");
        const Window root = RootWindow(display_, screen);
        const Resources resources(XRRGetScreenResourcesCurrent(display_, root));
        for (int index = 0; resources && index < resources->noutput; ++index) {
            RROutput output = resources->outputs[index];
            const OutputInfo info(XRRGetOutputInfo(display_, resources.get(), output));
            if (!info || !info->crtc || name != QByteArray(info->name, info->nameLen))
                continue;
            const RRMode mode = FindMode(*resources, *info, fits);
            if (!mode)
                return Status::Failure(unoffered);
            return SetCrtc(screen, *resources, *info, mode);
        }
        return Status::Failure("no such monitor");
    }

    Status SetCrtc(int screen, XRRScreenResources& resources, const XRROutputInfo& output, RRMode mode) {
        const CrtcInfo crtc(XRRGetCrtcInfo(display_, &resources, output.crtc));
        if (!crtc)
            return Status::Failure("its mode cannot be read");
        QSize size;
        for (int known = 0; known < resources.nmode; ++known) {
            if (resources.modes[known].id == mode)
                size = ModeOf(resources.modes[known]).size;
        }

        // The X screen holds every monitor of it.
        QRect extent(crtc->x, crtc->y, size.width(), size.height());
        for (int index = 0; index < resources.ncrtc; ++index) {
            if (resources.crtcs[index] == output.crtc)
                continue;
            const CrtcInfo other(XRRGetCrtcInfo(display_, &resources, resources.crtcs[index]));
            if (other && other->mode)
                extent |= QRect(other->x, other->y, int(other->width), int(other->height));
        }
        const Window root = RootWindow(display_, screen);
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        XRRGetScreenSizeRange(display_, root, &minWidth, &minHeight, &maxWidth, &maxHeight);
        if (extent.right() + 1 > maxWidth || extent.bottom() + 1 > maxHeight)
            return Status::Failure("the X screen cannot grow to hold it");

        XErrorCatcher errors(display_);
        // From the server: Xlib's own figures stay as they were at the start while nobody reads its events.
        Window rootOfRoot = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display_, root, &rootOfRoot, &x, &y, &width, &height, &border, &depth))
            return Status::Failure("the size of its X screen cannot be read");
        const QSize screenSize{int(width), int(height)};
        const QSize wanted(extent.right() + 1, extent.bottom() + 1);
        const auto resize = [&](QSize to) {
            const int widthMm =
                DisplayWidthMM(display_, screen) * to.width() / DisplayWidth(display_, screen);
            const int heightMm =
                DisplayHeightMM(display_, screen) * to.height() / DisplayHeight(display_, screen);
            XRRSetScreenSize(display_, root, to.width(), to.height(), widthMm, heightMm);
        };
        if (wanted != wanted.boundedTo(screenSize))
            resize(wanted.expandedTo(screenSize));
        const int set = XRRSetCrtcConfig(display_, &resources, output.crtc, CurrentTime, crtc->x, crtc->y,
                                         mode, crtc->rotation, crtc->outputs, crtc->noutput);
        if (const int error = errors.Error(); error || set != RRSetConfigSuccess) {
            if (wanted != wanted.boundedTo(screenSize))
                resize(screenSize);
            errors.Error();
            return Status::Failure(QString("the X server refused it (%1)").arg(error ? error : set));
        }
        if (wanted != screenSize)
            resize(wanted);
        errors.Error();
        return Status::Ok();
    }

    Display* const display_;
};

// Where no program can change a mode: the screens as they are.
class FixedModes : public DisplayModes {
public:
    QList<Monitor> Monitors() override {
        QList<Monitor> monitors;
        for (const QScreen* screen : QGuiApplication::screens())
            monitors << Monitor{.name = screen->name(),
                                .size = screen->size(),
                                .isFirst = monitors.isEmpty(),
                                .position = screen->geometry().topLeft(),
                                .mode = {.size = screen->size()}};
        return monitors;
    }

    Status SetSize(const QString&, QSize) override { return Refused(); }
    Status SetMode(const QString&, const Mode&) override { return Refused(); }

private:
    static Status Refused() { return Status::Failure("this desktop lets no program change a display mode"); }
};

}  // namespace

std::unique_ptr<DisplayModes> XRandrDisplayModes(const QByteArray& display) {
    Display* opened = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!opened)
        return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(opened, &eventBase, &errorBase) || !XRRQueryVersion(opened, &major, &minor) ||
        std::pair(major, minor) < std::pair(1, 2)) {
        XCloseDisplay(opened);
        return nullptr;
    }
    return std::make_unique<XRandrModes>(opened);
}

std::unique_ptr<DisplayModes> DesktopDisplayModes() {
    if (QGuiApplication::platformName() == "xcb") {
        if (auto modes = XRandrDisplayModes(qgetenv("DISPLAY")))
            return modes;
    }
    return std::make_unique<FixedModes>();
}

QString DisplayModes::Mode::Describe() const {
    QString text = QString("%1x%2").arg(size.width()).arg(size.height());
    QStringList details;
    if (!name.isEmpty())
        details << name;
    if (dotClock > 0 && hTotal > 0 && vTotal > 0)
        details << QString::number(double(dotClock) / hTotal / vTotal, 'f', 2) + " Hz";
    return details.isEmpty() ? text : text + " (" + details.join(", ") + ")";
}

SecondaryModes::SecondaryModes(DisplayModes& modes, std::optional<QSize> designSize, const QString& savedFile,
                               const Log& log)
    : modes_(modes), savedFile_(savedFile), log_(log) {
    QList<DisplayModes::Monitor> monitors = modes.Monitors();
    if (QFileInfo::exists(savedFile_)) {
        PutBackLeftModes(monitors);
        monitors = modes.Monitors();
    }
    if (designSize)
        Switch(monitors, *designSize);
}

SecondaryModes::~SecondaryModes() {
    std::erase_if(changed_, [this](const auto& entry) {
        const auto& [monitor, mode] = entry;
        const Status set = modes_.SetMode(monitor, mode);
        if (!set)
            log_(monitor + ": " + mode.Describe() + ": " + set.Message());
        return bool(set);
    });
    KeepStored();
}

SecondaryModes::Saved SecondaryModes::Load(const QString& file, const Log& log) {
    QFile stored(file);
    if (!stored.open(QIODevice::ReadOnly)) {
        log(file + " cannot be read (" + stored.errorString() + "), so no mode in it is put back");
        return {};
    }
    const IniFile ini = IniFile::Parse(stored.readAll());
    // Keys before any section, as in a file that is no such list, name no monitor.
    QStringList monitors = ini.Sections();
    monitors.removeAll(QString());
    if (monitors.isEmpty())
        log(file + " names no monitor, so no mode in it is put back");
    Saved saved;
    for (const QString& monitor : monitors) {
        DisplayModes::Mode mode{
            .size = QSize(ini.ReadInteger(monitor, "Width"), ini.ReadInteger(monitor, "Height")),
            .name = ini.ReadString(monitor, "Name"),
            .dotClock = ini.ReadString(monitor, "DotClock").toLongLong(),
            .hTotal = ini.ReadInteger(monitor, "HTotal"),
            .vTotal = ini.ReadInteger(monitor, "VTotal"),
            .flags = ini.ReadString(monitor, "Flags").toULongLong()};
        if (mode.size.isEmpty())
            log(file + ": " + monitor + " holds no mode, and is dropped");
        else
            saved.emplace_back(monitor, mode);
    }
    return saved;
}

// Without the file a crash could leave a monitor changed for good, so a change waits for it.
Status SecondaryModes::Store() {
    if (changed_.empty()) {
        QFile file(savedFile_);
        if (!file.exists() || file.remove())
            return Status::Ok();
        // Told once: the next start reads it again, and finds nothing to put back that this run changed.
        if (std::exchange(isRemovalRefused_, true))
            return Status::Ok();
        return Status::Failure(savedFile_ + (isWritten_ ? "" : ", found at the start,") +
                               " cannot be removed (" + file.errorString() + ")");
    }
    IniFile ini;
    for (const auto& [monitor, mode] : changed_) {
        ini.WriteInteger(monitor, "Width", mode.size.width());
        ini.WriteInteger(monitor, "Height", mode.size.height());
        ini.WriteString(monitor, "Name", mode.name);
        ini.WriteString(monitor, "DotClock", QString::number(mode.dotClock));
        ini.WriteInteger(monitor, "HTotal", mode.hTotal);
        ini.WriteInteger(monitor, "VTotal", mode.vTotal);
        ini.WriteString(monitor, "Flags", QString::number(mode.flags));
    }
    const Status saved = ini.Save(savedFile_);
    if (saved) {
        isWritten_ = true;
        isRemovalRefused_ = false;
    }
    return saved;
}

void SecondaryModes::KeepStored() {
    if (const Status stored = Store(); !stored)
        log_(stored.Message());
}

// Where the old mode cannot be put back, the mode the monitor has now takes its place before anything
// switches it: the end then leaves the monitor as this start found it.
void SecondaryModes::PutBackLeftModes(const QList<DisplayModes::Monitor>& monitors) {
    for (const auto& [name, mode] : Load(savedFile_, log_)) {
        const auto monitor = std::ranges::find(monitors, name, &DisplayModes::Monitor::name);
        const QString line = name + ": the mode that the last run left changed, " + mode.Describe();
        if (monitor == monitors.end()) {
            log_(line + ", cannot be put back: no such monitor");
        } else if (monitor->mode.IsSameAs(mode)) {
            continue;
        } else if (const Status set = modes_.SetMode(name, mode); set) {
            log_(line + ", is put back");
        } else {
            log_(line + ", cannot be put back: " + set.Message() + "; the end puts back " +
                 monitor->mode.Describe() + " instead");
            changed_.emplace_back(name, monitor->mode);
        }
    }
    KeepStored();
}

void SecondaryModes::Switch(QList<DisplayModes::Monitor>& monitors, QSize designSize) {
    for (DisplayModes::Monitor& monitor : monitors) {
        if (monitor.isFirst || monitor.size == designSize)
            continue;
        Status set = RoomFor(monitors, monitor, designSize);
        const bool isKept =
            std::ranges::any_of(changed_, [&](const auto& entry) { return entry.first == monitor.name; });
        if (set && !isKept)
            changed_.emplace_back(monitor.name, monitor.mode);
        const Status stored = set ? Store() : Status::Ok();
        if (set && stored)
            set = modes_.SetSize(monitor.name, designSize);
        if (set && stored) {
            monitor.size = designSize;
            continue;
        }
        if (!isKept && !changed_.empty() && changed_.back().first == monitor.name) {
            changed_.pop_back();
            if (stored)
                KeepStored();
        }
        if (!stored)
            log_(monitor.name + " keeps its mode: the mode file, which puts it back, cannot be written: " +
                 stored.Message());
        else
            log_(UiText(Text::UnsupportedDisplayMode, designSize.width(), designSize.height(), kBitsPerColour,
                        kBitsPerColour, kBitsPerColour) +
                 " - " + monitor.name + ": " + set.Message());
    }
}

}  // namespace kelvo
