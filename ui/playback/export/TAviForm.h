#pragma once

#include <QDialog>

#include "core/playback/export/SaveHandleThread.h"
#include "core/site/Site.h"
#include "ui/playback/export/ChannelTabs.h"
#include "ui/playback/export/ExportStatus.h"
#include "ui/playback/export/FolderChooser.h"
#include "ui/playback/export/TimeLists.h"
#include "ui/widgets/AutoLogoutHold.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// Exports a period of any number of channels into AVI files. Whoever opens it checks the Backup right.
// Closing it stops the export.
class TAviForm : public QDialog {
    Q_OBJECT

public:
    TAviForm(Site& site, const QString& startFolder, QWidget* parent = nullptr);

    // The next showing proposes that minute of that channel.
    void SetChannelAndTime(int channel, FileTime time);

signals:
    // An export has begun or ended.
    void Exporting(bool running);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut();
    void Start();
    bool CheckChoice();
    bool ProvideFolder();
    void LogExport(const ExportOrder& order);
    void ShowOutcome(const QStringList& failures);
    void UpdateControls();

    Site& site_;
    SaveHandleThread worker_;
    std::optional<AutoLogoutHold> logoutHold_;
    int channel_ = 0;
    FileTime time_ = SystemClock().Now();

    TimeLists* const startTime_ = new TimeLists("Start Time", "Start");
    TimeLists* const endTime_ = new TimeLists("End Time", "End");
    ChannelTabs* const channels_ = Named<ChannelTabs>("AVIPageControl");
    FolderChooser* const folder_;
    QCheckBox* const timestamp_ = Named<QCheckBox>("CheckTimestamp", "Timestamp");
    QCheckBox* const sound_ = Named<QCheckBox>("CheckSound", "Including Sound");
    ExportStatus* const status_ = new ExportStatus;
    TFlatBitBtn* const start_ = Named<TFlatBitBtn>("BtnStart", "Start");
    TFlatBitBtn* const stop_ = Named<TFlatBitBtn>("BtnStop", "Stop");
    TFlatBitBtn* const close_ = Named<TFlatBitBtn>("BtnClose", "Close");
};

}  // namespace kelvo
