#pragma once

#include <QPointer>

#include "ui/live/TLiveForm.h"
#include "ui/viewer/CMultiMonitor.h"

namespace kelvo {

// Opens the windows that fill a monitor, each on the monitor that the settings give it. One that opens
// on the live window's monitor covers the panes, and takes the live window along when it is moved.
// Elsewhere it displaces the window that is there, which comes back when it closes.
class BigWindows : public QObject {
    Q_OBJECT

public:
    // A window is made each time it opens, and deleted when it has closed. Null refuses the opening.
    using Maker = std::function<std::unique_ptr<QWidget>()>;

    // Serves the buttons of `live`.
    BigWindows(LiveDesk& desk, TLiveForm& live, CMultiMonitor monitors);
    ~BigWindows() override;

    void Register(BigWindow kind, Maker maker);

    // Null while it is closed.
    QWidget* Window(BigWindow kind) const;
    // Whether it is open over the live window's panes.
    bool Covers(BigWindow kind) const;
    // Both ask for the window's right; while the user's rights are on their way, the window opens once
    // they have come.
    void Open(BigWindow kind);
    void Toggle(BigWindow kind);
    // As close() does: the set-up discards its edits, playback closes its search and export first.
    void Close(BigWindow kind);
    // The windows that the settings open at start.
    void AutoOpen();

signals:
    // A window has opened or closed over the live window's panes.
    void CoverChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        Maker maker;
        QPointer<QWidget> window;
        int monitor = 0;
        std::optional<BigWindow> displaced;
    };

    void Show(BigWindow kind);
    std::optional<Right> RightFor(BigWindow kind) const;
    bool IsAllowed(BigWindow kind) const;
    int LiveMonitor() const;
    int MonitorFor(BigWindow kind) const;
    bool MakeRoom(BigWindow kind, int monitor);
    void OnClosed(BigWindow kind);
    void CloseForbidden();
    void UpdateCover();

    Site& site_;
    TalkBack& talk_;
    TLiveForm& live_;
    const CMultiMonitor monitors_;
    std::map<BigWindow, Place> places_;
};

}  // namespace kelvo
