#include "ui/setup/storage/TDiskTool.h"

#include <QBoxLayout>

#include "core/foundation/Edits.h"
#include "core/site/SettingsChecks.h"
#include "ui/setup/storage/FolderGrid.h"
#include "ui/setup/storage/FolderMerge.h"
#include "ui/setup/storage/StorageTotals.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr auto kTick = std::chrono::seconds(1);
constexpr int kTicksPerMeasurement = 5;

}  // namespace

TDiskTool::TDiskTool(Site& site, QWidget* parent)
    : SetupPage("DiskTool", "Image_DiskTool", parent), site_(site) {
    totals_ = new StorageTotals;
    auto* column = new QVBoxLayout(MainGroupBox());
    column->addWidget(totals_);
    const Features& features = site.GetFeatures();
    for (const auto& [group, isOffered] :
         {std::pair{BuildFolders(), features.storageSetup},
          {BuildKeepDays(), features.storageSetup || features.keepDaysSetup}}) {
        group->setEnabled(isOffered);
        column->addWidget(group);
    }
    TranslateFormCaptions(this);
    connect(&progressTimer_, &QTimer::timeout, this, &TDiskTool::Tick);
}

QGroupBox* TDiskTool::BuildFolders() {
    grid_ = Named<FolderGrid>("FolderStringGrid");
    const auto button = [this](const char* name, const QString& caption, Text hint, const auto& action) {
        TFlatBitBtn* made = MakeButton(name, caption, hint);
        connect(made, &QPushButton::clicked, this, action);
        return made;
    };
    const auto browse = [this] {
        if (const std::optional<QString> path = BrowseForFolder(this, {}))
            AddFolder(*path);
    };

    auto* group = Named<QGroupBox>("FolderGroupBox", "Folders");
    auto* column = new QVBoxLayout(group);
    column->addWidget(new ButtonBay({
        button("NewFolderBtn", "New Folder", Text::Add, browse),
        button("DelFolderBtn", "Del Folder", Text::Delete, [this] { grid_->Delete(); }),
        button("MoveUpBtn", "Move Up", Text::MoveUp, [this] { grid_->Move(-1); }),
        button("MoveDownBtn", "Move Down", Text::MoveDown, [this] { grid_->Move(1); }),
    }));
    column->addWidget(grid_);
    return group;
}

QGroupBox* TDiskTool::BuildKeepDays() {
    keepDaysEnabled_ = Named<QCheckBox>("CheckKeepDays", "Keep Video Days");
    keepDays_ = Named<QLineEdit>("EditKeepDays");
    keepDays_->setMaxLength(4);
    keepDays_->setFixedWidth(64);
    keepDays_->setAccessibleName(Translate("Keep Video Days"));

    auto* group = Named<QGroupBox>("StorageGroupBox", "Storage");
    auto* row = new QHBoxLayout(group);
    row->addWidget(keepDaysEnabled_);
    for (QWidget* control : QWidgetList{keepDays_, Named<TLabel>("LabelKeepDays", "days")}) {
        control->setEnabled(false);
        connect(keepDaysEnabled_, &QCheckBox::toggled, control, &QWidget::setEnabled);
        row->addWidget(control);
    }
    row->addStretch();
    return group;
}

void TDiskTool::Load(Done done) {
    site_.Settings().LoadFolders(WhileAlive(this, [=, this](const auto& folders) {
        if (!folders)
            return done(Status::Failure(UiText(Text::NotConnect)));
        loadedFolders_ = *folders;
        grid_->SetFolders(*folders);
        const auto system = site_.Settings().System();
        shown_ = {{}, system->KeepVideoDaysEnable, system->KeepVideoDays};
        keepDaysEnabled_->setChecked(shown_.keepDaysEnabled);
        keepDays_->setText(QString::number(shown_.keepDays));
        ShowTotals();
        if (isVisible())
            progressTimer_.start(kTick);
        done(Status::Ok());
    }));
}

std::optional<int> TDiskTool::KeepDays() const {
    bool isNumber = false;
    const int days = keepDays_->text().toInt(&isNumber);
    return isNumber ? std::optional(days) : std::nullopt;
}

bool TDiskTool::IsModified() const {
    return keepDaysEnabled_->isChecked() != shown_.keepDaysEnabled || KeepDays() != shown_.keepDays ||
           !SameFolders(grid_->Folders(), loadedFolders_);
}

// What the window shows may be out of date: only what was changed in it goes over what is stored by the
// time of the save, folder by folder, and a window without changes sends nothing. Either way it shows what
// is stored then. Where the days to keep come from the recorder, a save without changes still needs them
// answered, or it would call days saved that it could not even read.
void TDiskTool::Save(Done done) {
    const Features& features = site_.GetFeatures();
    if (!features.storageSetup && !features.keepDaysSetup)
        return done(Status::Ok());
    FinishTyping();
    if (!KeepDays())
        return done(InvalidValue("Keep Video Days"));
    const StorageSettings edited{grid_->Folders(), keepDaysEnabled_->isChecked(), *KeepDays()};
    const bool isModified = IsModified();
    if (!isModified && features.storageSetup)
        return Load(done);
    const StorageSettings shown{loadedFolders_, shown_.keepDaysEnabled, shown_.keepDays};
    site_.Settings().LoadFolders(WhileAlive(this, [=, this](const auto& folders) {
        if (!folders)
            return done(Status::Failure(UiText(Text::NotConnect)));
        const auto system = site_.Settings().System();
        StorageSettings merged{*folders, system->KeepVideoDaysEnable, system->KeepVideoDays};
        if (isModified) {
            merged.folders = MergedFolders(shown.folders, edited.folders, *folders);
            TakeEachEdit(StorageSettings::KeepDays(shown), StorageSettings::KeepDays(edited),
                         StorageSettings::KeepDays(merged));
        }
        site_.Settings().SaveStorage(
            merged, WhileAlive(this, [=, this](const Status& saved) { saved ? Load(done) : done(saved); }));
    }));
}

void TDiskTool::AddFolder(const QString& path) {
    StorageSettings extended{grid_->Folders()};
    extended.folders.push_back(FolderInfo::ForAllChannels(path, site_.ChannelCount()));
    if (const Status sound = CheckStorage(extended); !sound)
        return ShowMessage(this, Text::Warning, sound.Message());
    grid_->Append(extended.folders.back());
    Measure();
}

void TDiskTool::Tick() {
    ShowTotals();
    if (++ticks_ % kTicksPerMeasurement == 0)
        Measure();
}

void TDiskTool::Measure() {
    site_.Settings().MeasureFolders(grid_->Folders(), WhileAlive(this, [this](const auto& measured) {
                                        if (measured)
                                            grid_->TakeFigures(*measured);
                                    }));
}

void TDiskTool::ShowTotals() {
    double bytesPerSecond = 0;
    for (int channel = 0; channel < site_.ChannelCount(); ++channel) {
        if (site_.Settings().Camera(channel)->EnableCam && site_.Live().Camera(channel).IsConnected())
            bytesPerSecond += site_.Live().BytesPerSecond(channel);
    }
    totals_->Show(loadedFolders_, bytesPerSecond);
}

}  // namespace kelvo
