#include "ui/setup/system/TSystemConf.h"

#include <QBoxLayout>
#include <QFile>

#include "core/platform/Files.h"
#include "core/platform/Folders.h"
#include "ui/setup/about/TLogFileReader.h"
#include "ui/setup/about/TProductINFO.h"
#include "ui/setup/mail/TEmailPropertyForm.h"
#include "ui/setup/system/NetworkGroup.h"
#include "ui/setup/system/OptionGroups.h"
#include "ui/setup/system/ScreenGroup.h"
#include "ui/setup/system/SplitGroup.h"
#include "ui/setup/system/TSchedualRebootForm.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr auto kNoticeTime = std::chrono::seconds(5);
const QString kViewerName = "RemotePackage.dat";
const QString kPlayerName = "backupview";

bool CopyProgram(const QString& from, const QString& to) {
    constexpr auto kExecutable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (!CopyFileAtomically(from, to))
        return false;
    // Some removable disks know no permissions.
    QFile::setPermissions(to, QFile::permissions(to) | kExecutable);
    return true;
}

}  // namespace

TSystemConf::TSystemConf(Site& site, QString programFolder, QWidget* parent)
    : SetupPage("SystemConf", "Image_SystemConf", parent),
      site_(site),
      programFolder_(std::move(programFolder)) {
    auto* columns = new QHBoxLayout(MainGroupBox());
    columns->setContentsMargins(4, 4, 4, 0);
    columns->addLayout(BuildLeftColumn());
    columns->addLayout(BuildRightColumn(), 1);
    TranslateFormCaptions(this);

    draft_.Follow(this, [this](const system_configure& values) {
        const bool isEdited = values.SplitList != draft_.Stored().SplitList;
        site_.Settings().PreviewSplitLayouts(isEdited ? std::optional(values.SplitList) : std::nullopt);
    });
    connect(&site.Settings(), &SettingsService::SystemReplaced, this, [this] {
        if (!isVisible())
            return;
        TakeReplaced();
        NoticeRemoteChange(replacedNotice_, kNoticeTime);
    });
}

QLayout* TSystemConf::BuildLeftColumn() {
    const Features& features = site_.GetFeatures();
    network_ = new NetworkGroup(draft_, features);
    auto* logButton =
        new ButtonBay({Button("BtnLogFile", "LogFileReader", Text::LogFileReader, &TSystemConf::ToggleLogs)});
    if (!features.logViewer)
        logButton->hide();

    auto* column = new QVBoxLayout;
    column->addWidget(network_);
    column->addWidget(MonitorGroup(draft_));
    column->addWidget(LogGroup(draft_, logButton));
    column->addWidget(FormatGroup(draft_));
    column->addWidget(StartupGroup(draft_, SplitSlotsOf(features)));
    return column;
}

QLayout* TSystemConf::BuildRightColumn() {
    screen_ = new ScreenGroup(draft_, site_);
    auto* reboot = new ButtonBay(
        {Button("BtnRebootProperty", "Properties", Text::ScheduleAutoReboot, &TSystemConf::EditRebootPlan)});
    auto* mail =
        new ButtonBay({Button("BtnMailProperty", "Properties", Text::EmailSetting, &TSystemConf::EditMail)});

    auto* lower = new QGridLayout;
    lower->addWidget(AuxiliaryGroup(draft_, site_.GetFeatures(), reboot, mail), 0, 0, 2, 1);
    lower->addWidget(new SplitGroup(draft_, SplitSlotsOf(site_.GetFeatures())), 0, 1);
    lower->addLayout(BuildPrograms(), 1, 1);
    lower->setColumnStretch(1, 1);
    lower->setRowStretch(0, 1);

    auto* column = new QVBoxLayout;
    column->addWidget(screen_);
    column->addLayout(lower, 1);
    return column;
}

QLayout* TSystemConf::BuildPrograms() {
    exportViewer_ = Button("BtnExportLite", "Export", Text::ExportQuickview, &TSystemConf::ExportViewer);
    exportPlayer_ = Button("BtnExportPlayer", "Export", Text::Export, &TSystemConf::ChoosePlayerFolder);
    const std::pair<const char*, TFlatBitBtn*> groups[] = {
        {"Quickview Application", exportViewer_},
        {"Player", exportPlayer_},
        {"About ", Button("BtnAbout", "About", Text::About, &TSystemConf::ShowAbout)},
    };
    auto* row = new QHBoxLayout;
    for (const auto& [title, button] : groups) {
        auto* group = new QGroupBox(title);
        (new QHBoxLayout(group))->addWidget(new ButtonBay({button}));
        row->addWidget(group);
    }
    return row;
}

TFlatBitBtn* TSystemConf::Button(const char* name, const QString& caption, Text hint,
                                 void (TSystemConf::*action)()) {
    TFlatBitBtn* button = MakeButton(name, caption, hint);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

void TSystemConf::Load(Done done) {
    site_.Settings().LoadSystem(WhileAlive(this, [=, this](const Status& loaded) {
        if (loaded)
            TakeCopy();
        done(loaded);
    }));
}

void TSystemConf::TakeCopy() {
    site_.Settings().PreviewSplitLayouts(std::nullopt);
    system_configure stored = *site_.Settings().System();
    stored.HTTPServer &= stored.WebServer;
    draft_.Reset(stored);
    EnableExports();
}

void TSystemConf::TakeReplaced() {
    const system_configure shownBefore = draft_.Stored();
    const system_configure editedBefore = draft_.Values();
    TakeCopy();
    if (takeover_ == Takeover::Whole)
        return;
    const auto unrefreshed = [](auto& s) {
        return std::tie(s.AutoRun, s.DateFormat, s.WebServer, s.ServerPort, s.HTTPServer, s.HTTPServerPort,
                        s.RTSPServer, s.RTSPPort, s.SplitList);
    };
    system_configure shown = draft_.Stored();
    SystemEdits kept = draft_.Edits();
    unrefreshed(shown) = unrefreshed(shownBefore);
    unrefreshed(kept.values) = unrefreshed(editedBefore);
    draft_.Reset(shown, kept);
}

// Shows what is stored now, with the edits made since the window showed `since`, as `edited` tells them.
void TSystemConf::Rebase(const system_configure& since, const SystemEdits& edited) {
    TakeCopy();
    if (edited.values != since)
        draft_.Reset(draft_.Stored(), MergedEdits(since, edited, draft_.Stored()));
}

bool TSystemConf::IsModified() const {
    FinishTyping();
    return draft_.IsModified();
}

// Only what the operator has changed since the window showed it goes over what the recorder holds then,
// and a window without changes sends nothing. Either way it shows what is stored afterwards.
void TSystemConf::Save(Done done) {
    FinishTyping();
    const system_configure shown = draft_.Stored();
    const SystemEdits edited = draft_.Edits();
    if (edited.values == shown) {
        return site_.Settings().LoadSystem(WhileAlive(this, [=, this](const Status& loaded) {
            if (loaded)
                Rebase(shown, draft_.Edits());
            done(loaded);
        }));
    }
    site_.Settings().SaveSystem(
        [shown, edited](system_configure& stored) { stored = MergedEdits(shown, edited, stored).values; },
        WhileAlive(this, [=, this](const Status& saved) {
            if (saved.IsPartlyDone())
                return TakePartlyDone(saved, done);
            if (saved)
                Rebase(edited.values, draft_.EditsSince(edited));
            else
                Rebase(shown, draft_.Edits());
            done(saved);
        }));
}

// A server that could not take its port, or the desktop that refused to start the program with it:
// the rest is stored, and the window shows what is in force, the former port among it. Whoever saves
// tells the refusal.
void TSystemConf::TakePartlyDone(const Status& refusal, const Done& done) {
    TakeCopy();
    done(refusal);
}

void TSystemConf::Revert() {
    site_.Settings().PreviewSplitLayouts(std::nullopt);
    for (QDialog* dialog : findChildren<QDialog*>())
        dialog->close();
}

void TSystemConf::ChooseSplit(SplitKind kind) {
    screen_->Choose(kind);
}

void TSystemConf::changeEvent(QEvent* event) {
    SetupPage::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        EnableExports();
}

void TSystemConf::EnableExports() {
    exportViewer_->setEnabled(!FindProgram(kViewerName).isEmpty());
    exportPlayer_->setEnabled(!FindProgram(kPlayerName).isEmpty());
}

QString TSystemConf::FindProgram(const QString& name) const {
    return site_.GetFeatures().programExports ? FindResources(programFolder_, name).value(0) : QString();
}

void TSystemConf::EditRebootPlan() {
    TSchedualRebootForm form(this);
    form.SetPlan(draft_.Values().Reboot);
    connect(&form, &TSchedualRebootForm::PlanChosen, this,
            [this](const RebootPlan& plan) { draft_.Set(&system_configure::Reboot, plan); });
    form.exec();
}

void TSystemConf::EditMail() {
    TEmailPropertyForm form(this);
    form.SetSettings(draft_.Values());
    if (form.exec() != QDialog::Accepted)
        return;
    system_configure edited = draft_.Values();
    form.StoreInto(edited);
    draft_.EditContacts(edited.ContactList, form.ContactOrigins());
    draft_.Edit([&](system_configure& values) { values = edited; });
}

void TSystemConf::ToggleLogs() {
    if (!logs_)
        logs_ = new TLogFileReader(programFolder_, this);
    logs_->setVisible(!logs_->isVisible());
}

void TSystemConf::ShowAbout() {
    TProductINFO(site_.Settings().System()->About, this).exec();
}

void TSystemConf::ExportViewer() {
    FinishTyping();
    emit ViewerExportRequested(network_->LocalAddress(), QString::number(draft_.Values().ServerPort));
}

void TSystemConf::ChoosePlayerFolder() {
    if (const std::optional<QString> folder = BrowseForFolder(this, {}))
        ExportPlayer(*folder);
}

void TSystemConf::ExportPlayer(const QString& folder) {
    work_.Run(
        [from = FindProgram(kPlayerName), to = folder + '/' + kPlayerName] { return CopyProgram(from, to); },
        [this](bool copied) {
            ShowMessage(this, copied ? Text::Info : Text::Error,
                        UiText(copied ? Text::ExportSuccessfully : Text::ExportFailed));
        });
}

}  // namespace kelvo
