#pragma once

#include "ui/live/alerts/Alerts.h"
#include "ui/live/controls/TalkBack.h"
#include "ui/live/panes/LiveFeeds.h"
#include "ui/viewer/ViewerOptions.h"

namespace kelvo {

// What a program's live windows share: the decoded channels, the microphone, the alerts, and the look
// of the panes. It outlives the windows.
class LiveDesk : public QObject {
    Q_OBJECT

public:
    LiveDesk(Site& site, ProcThread& pool, SoundDevices& sound, ViewerOptions options = {});

    Site& GetSite() const { return site_; }
    LiveFeeds& Feeds() { return feeds_; }
    TalkBack& Talk() { return talk_; }
    Alerts& GetAlerts() { return alerts_; }

    const ViewerOptions& Options() const { return options_; }
    void SetOptions(ViewerOptions options);

    // For a save that no window waits for.
    SettingsService::Done WarnOnFailure() const;

signals:
    void OptionsChanged();
    // Only one window at a time has a selected pane.
    void SelectionTaken(const kelvo::PaneGrid* grid);

private:
    Site& site_;
    LiveFeeds feeds_;
    TalkBack talk_;
    Alerts alerts_;
    ViewerOptions options_;
};

}  // namespace kelvo
