#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/platform/Status.h"

namespace kelvo {

// The display modes of the monitors, as the window system lets a program change them. The colour depth
// is the X screen's, and no program changes it.
class DisplayModes {
public:
    // One size may come in several modes, told apart by their timing.
    struct Mode {
        QSize size;
        QString name;  // as the window system calls it; only shown
        qint64 dotClock = 0;
        int hTotal = 0;
        int vTotal = 0;
        quint64 flags = 0;

        bool IsSameAs(const Mode& other) const {
            return size == other.size && dotClock == other.dotClock && hTotal == other.hTotal &&
                   vTotal == other.vTotal && flags == other.flags;
        }
        // "1280x1024 (name, 60.02 Hz)"
        QString Describe() const;
    };
    struct Monitor {
        QString name;
        QSize size;
        bool isFirst = false;  // the one that the windows' design size comes from
        // Where it lies on its desktop; the monitors of one desktop share its coordinates.
        QPoint position;
        int desktop = 0;
        Mode mode;  // the one it shows in, of `size`
    };

    virtual ~DisplayModes() = default;

    virtual QList<Monitor> Monitors() = 0;
    // Puts the monitor into a mode of that size that it offers. A failure says why and changes nothing.
    virtual Status SetSize(const QString& monitor, QSize size) = 0;
    // Puts it into that very mode, which it must offer.
    virtual Status SetMode(const QString& monitor, const Mode& mode) = 0;
};

// Those of the desktop: XRandR on an X server; elsewhere the screens that refuse every change.
std::unique_ptr<DisplayModes> DesktopDisplayModes();
// Those of that X server; null when it cannot be reached or has no XRandR 1.2.
std::unique_ptr<DisplayModes> XRandrDisplayModes(const QByteArray& display);

// While it lives, every monitor but the first is in a mode of the design size where it offers one, as
// the windows are laid out for that size. It puts back the very modes that it changed. A monitor that
// cannot change, or that would then cover part of another, is left as it is, with one line to `log`.
//
// Before a change the mode to put back is written to `savedFile`, and it is taken out once it is back.
// So a run that ended without putting them back, killed or crashed, leaves them there, and the next
// puts them back first. Where one of them cannot be put back, the mode that the monitor has at the start
// is kept in its place: a clean end always leaves the monitors as the start found them. A file that
// cannot be read is logged, and nothing in it put back. Without a design size it only puts back.
class SecondaryModes {
public:
    using Log = std::function<void(const QString& line)>;

    SecondaryModes(DisplayModes& modes, std::optional<QSize> designSize, const QString& savedFile,
                   const Log& log);
    ~SecondaryModes();
    SecondaryModes(const SecondaryModes&) = delete;
    SecondaryModes& operator=(const SecondaryModes&) = delete;

private:
    using Saved = std::vector<std::pair<QString, DisplayModes::Mode>>;  // by monitor
    // What cannot be read is told to `log`.
    static Saved Load(const QString& file, const Log& log);
    Status Store();
    void KeepStored();
    void PutBackLeftModes(const QList<DisplayModes::Monitor>& monitors);
    void Switch(QList<DisplayModes::Monitor>& monitors, QSize designSize);

    DisplayModes& modes_;
    QString savedFile_;
    Log log_;
    Saved changed_;                  // with the mode it had
    bool isWritten_ = false;         // by this run
    bool isRemovalRefused_ = false;  // and told
};

}  // namespace kelvo
