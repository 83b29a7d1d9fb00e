#pragma once

#include <QTimer>

#include "core/playback/engine/PlayGroup.h"
#include "ui/emap/viewer/MapEvents.h"
#include "ui/viewer/CViewer.h"

namespace kelvo {

// A pane that plays one event's recording, silently and at its own speed. The last picture stays.
class EventPlayer : public CViewer {
    Q_OBJECT

public:
    EventPlayer(RecordingSource& recordings, ProcThread& pool, const Clock& clock, QWidget* parent);

    // Shows the pane; Stop hides it.
    void Start(const EventInfo& event);
    void Stop();

signals:
    // The store has nothing of the event.
    void NothingRecorded(int channel);

private:
    void PlayRest();
    void OnEnded();

    const Clock& clock_;
    PlayChannelThread playThread_;
    std::unique_ptr<PlayGroup> play_;
    EventInfo event_;
    QTimer retry_;
};

}  // namespace kelvo
