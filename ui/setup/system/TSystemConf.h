#pragma once

#include "core/foundation/BackgroundWork.h"
#include "core/site/Site.h"
#include "ui/setup/system/SystemDraft.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

class NetworkGroup;
class ScreenGroup;
class TFlatBitBtn;
class TLogFileReader;

// The set-up window for all settings that belong to no camera. Layouts and turns show in the live
// windows as they are edited.
class TSystemConf : public SetupPage {
    Q_OBJECT

public:
    // `programFolder` holds the logs, and it or the program's own place the programs that are handed out.
    TSystemConf(Site& site, QString programFolder, QWidget* parent = nullptr);

    void Load(Done done) override;
    bool IsModified() const override;
    void Save(Done done) override;
    void Revert() override;

    // The split button whose turns are shown.
    void ChooseSplit(SplitKind kind);
    // How the window takes over another's save.
    enum class Takeover {
        Whole,
        // What a refresh notice of the recorder tells: all but the start-up switch, the date format, the
        // server rows and the split layouts, which keep what the window shows of them, edited or not.
        AsRefreshed,
    };
    // What the window tells while it takes over another's save, and how.
    void SetReplacedNotice(Text notice, Takeover takeover = Takeover::Whole) {
        replacedNotice_ = notice;
        takeover_ = takeover;
    }
    // Copies the backup player there, and tells the user how it went.
    void ExportPlayer(const QString& folder);

signals:
    void ViewerExportRequested(const QString& address, const QString& port);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLayout* BuildLeftColumn();
    QLayout* BuildRightColumn();
    QLayout* BuildPrograms();
    TFlatBitBtn* Button(const char* name, const QString& caption, Text hint, void (TSystemConf::*action)());

    void TakeCopy();
    void TakeReplaced();
    void Rebase(const system_configure& since, const SystemEdits& edited);
    void TakePartlyDone(const Status& refusal, const Done& done);
    void EnableExports();
    QString FindProgram(const QString& name) const;

    void EditRebootPlan();
    void EditMail();
    void ToggleLogs();
    void ShowAbout();
    void ExportViewer();
    void ChoosePlayerFolder();

    Site& site_;
    const QString programFolder_;
    SystemDraft draft_;
    NetworkGroup* network_;
    ScreenGroup* screen_;
    TFlatBitBtn* exportViewer_;
    TFlatBitBtn* exportPlayer_;
    TLogFileReader* logs_ = nullptr;
    BackgroundWork work_;
    Text replacedNotice_ = Text::SystemSetChangedByRemote;
    Takeover takeover_ = Takeover::Whole;
};

}  // namespace kelvo
