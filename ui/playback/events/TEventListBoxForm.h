#pragma once

#include <QDialog>
#include <QListWidget>
#include <QTabWidget>

#include "core/foundation/BackgroundWork.h"
#include "core/playback/calendar/RecordedEvents.h"
#include "ui/playback/PlaybackDesk.h"

namespace kelvo {

// Lists a channel's motion, alarm or detection events, on top of the playback window.
class TEventListBoxForm : public QDialog {
    Q_OBJECT

public:
    TEventListBoxForm(PlaybackDesk& desk, QWidget* parent);

    // Listed at once while the window shows, and again at each showing and change of page.
    void SetPeriod(int channel, std::vector<QDate> days);

signals:
    void EventChosen(const kelvo::EventSpan& event);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ClearLists();
    void ListSelectedPeriod();

    PlaybackDesk& desk_;
    QTabWidget* const pages_;
    std::vector<QListWidget*> lists_;
    int channel_ = 0;
    std::vector<QDate> days_;
    std::vector<EventSpan> events_;
    BackgroundWork reader_;
};

}  // namespace kelvo
