#pragma once

#include <QTimer>

#include "core/site/Site.h"
#include "ui/emap/MapBrowser.h"
#include "ui/emap/viewer/EventPlayer.h"
#include "ui/emap/viewer/MapEventLists.h"
#include "ui/viewer/TShowForm.h"

namespace kelvo {

// What the viewer works with. All of it outlives the window.
struct MapViewerParts {
    Site& site;
    MapStore& maps;
    ProcThread& pool;
    // The live window's pane of a channel, to which a pop-up attaches.
    std::function<CViewer*(int channel)> livePane;
    ViewerOptions options;
    bool framed = false;
    const Clock& clock = SystemClock();
};

// The map viewer: icons flash for events, finished events are listed and play in the map area, and a
// double click on a camera shows it live. Make one for each opening.
class TMapForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPopups = 16;

    explicit TMapForm(MapViewerParts parts);

signals:
    // A framed window has been dragged, and is back within its monitor.
    void Moved(QPoint position);

private:
    void LayOut();
    QWidget* MakeAutoPlayBox();
    void ReloadMapTree();

    void ConnectIcons();
    void OnIconClick(int channel);
    void OpenPopup(int channel);

    void OnEvent(const ChannelEvent& event);
    void UpdateFlashes();
    void RefreshEventLists();

    void Play(const EventInfo& event, bool isAskedFor);
    void OnNothingRecorded(int channel);
    void EnterMapMode();

    const MapViewerParts parts_;
    Site& site_;
    MapEvents events_;
    TStaticText* const mode_;
    MapBrowser* const browser_;
    EventPlayer* const player_;
    MapEventLists* const lists_;
    std::map<int, TShowForm*> popups_;  // by channel
    bool isPlayAskedFor_ = false;
    bool hasWarnedOfSpace_ = false;
    QTimer refreshTimer_;
};

}  // namespace kelvo
