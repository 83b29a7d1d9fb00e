#pragma once

#include <QDialog>
#include <QTableView>

#include "ui/cards/RecordingViewer.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {

class RecordingListModel;

// The card player: a list of recordings beside the viewer. A subclass says where they come from.
class TFormPlayer : public QDialog {
    Q_OBJECT

protected:
    TFormPlayer(SoundDevices& sound, ClipStep step, QWidget* parent);

    // What is shown stays, and nothing is selected.
    void SetRecordings(CardRecordings recordings);
    // The user has chosen a row.
    virtual void Open(const CardRecording& recording) = 0;
    // Puts a control above the list.
    void SetListHeader(QWidget* header);

    RecordingViewer& Viewer() { return *viewer_; }
    TDoing& BusyBox() { return *busyBox_; }

private:
    void FitToViewer();

    RecordingListModel* const model_;
    QTableView* const list_;
    RecordingViewer* viewer_ = nullptr;
    TDoing* const busyBox_;
    int listTop_;
};

}  // namespace kelvo
