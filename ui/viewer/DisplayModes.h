#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/platform/Status.h"

namespace kelvo {

// The display modes of the monitors, as the window system lets a program change them. A mode here is
// its size: the colour depth is the X screen's, and no program changes it.
class DisplayModes {
public:
    struct Monitor {
        QString name;
        QSize size;
        bool isFirst = false;  // the one that the windows' design size comes from
        // Where it lies on its desktop; the monitors of one desktop share its coordinates.
        QPoint position;
        int desktop = 0;
    };

    virtual ~DisplayModes() = default;

    virtual QList<Monitor> Monitors() = 0;
    // Puts the monitor into a mode of that size that it offers. A failure says why and changes nothing.
    virtual Status SetSize(const QString& monitor, QSize size) = 0;
};

// Those of the desktop: XRandR on an X server; elsewhere the screens that refuse every change.
std::unique_ptr<DisplayModes> DesktopDisplayModes();
// Those of that X server; null when it cannot be reached or has no XRandR 1.2.
std::unique_ptr<DisplayModes> XRandrDisplayModes(const QByteArray& display);

// While it lives, every monitor but the first is in a mode of the design size where it offers one, as
// the windows are laid out for that size. It puts back what it changed. A monitor that cannot change, or
// that would then cover part of another, is left as it is, with one line to `log`.
class SecondaryModes {
public:
    using Log = std::function<void(const QString& line)>;

    SecondaryModes(DisplayModes& modes, QSize designSize, const Log& log);
    ~SecondaryModes();
    SecondaryModes(const SecondaryModes&) = delete;
    SecondaryModes& operator=(const SecondaryModes&) = delete;

private:
    DisplayModes& modes_;
    Log log_;
    std::vector<std::pair<QString, QSize>> changed_;  // with the size it had
};

}  // namespace kelvo
