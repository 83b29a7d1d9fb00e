#include "ui/emap/designer/TMapDesign.h"

#include <QGridLayout>

#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kPalettePicture{40, 40};

constexpr struct {
    const char* objectName;
    const char* caption;
    IconKind kind;
} kPalette[] = {
    {"CameraLeftImage", "Camera", IconKind::CameraLeft},
    {"SensorImage", "Sensor", IconKind::Sensor},
    {"MapIcon", "New Map", IconKind::ChildMap},
};

}  // namespace

TMapDesign::TMapDesign(Site& site, MapStore& maps, QWidget* parent)
    : SetupPage("MapDesign", "Image_MapDesign", parent),
      site_(site),
      maps_(maps),
      browser_(new MapBrowser(maps)),
      editor_(new MapEditor(site, maps, *browser_)),
      saveTime_(NumberList("SaveTimeComboBox", 1, MapSettings::kHoursADay)),
      autoPlay_(Named<QCheckBox>("CheckAutoPlay", "Auto Enter PlayBack Mode")) {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MakePalette(), 1);
    bottom->addWidget(MakeSettings(), 1);
    auto* column = new QVBoxLayout(MainGroupBox());
    column->addWidget(browser_);
    column->addLayout(bottom, 1);
    TranslateFormCaptions(this);

    connect(&maps, &MapStore::AutoPlayChanged, autoPlay_, &QCheckBox::setChecked);
    connect(&maps, &MapStore::TreeReplaced, this, &TMapDesign::OnTreeReplaced);
    connect(&maps, &MapStore::LockLost, this, &SetupPage::LeaveWanted);
}

QWidget* TMapDesign::MakePalette() {
    auto* group = new QGroupBox("Drag onto the map");
    auto* grid = new QGridLayout(group);
    for (int column = 0; const auto& source : kPalette) {
        auto* picture = Named<TImage>(source.objectName);
        picture->setFixedSize(kPalettePicture);
        SetHint(picture, source.caption);
        editor_->AddPaletteSource(picture, source.kind);
        grid->addWidget(picture, 0, column, Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(new TLabel(source.caption), 1, column++, Qt::AlignHCenter | Qt::AlignTop);
    }
    return group;
}

QWidget* TMapDesign::MakeSettings() {
    for (int days = 2; days * MapSettings::kHoursADay <= MapSettings::kLongestSaveTime; ++days)
        saveTime_->addItem(QString::number(days * MapSettings::kHoursADay));
    auto* group = new QGroupBox("Event List");
    auto* grid = new QGridLayout(group);
    grid->addWidget(new TLabel("Save Time (hours)"), 0, 0);
    grid->addWidget(saveTime_, 0, 1);
    grid->addWidget(autoPlay_, 1, 0, 1, -1);
    grid->setColumnStretch(2, 1);
    return group;
}

void TMapDesign::Load(Done done) {
    saveTime_->setCurrentIndex(saveTime_->findText(QString::number(maps_.Settings().saveTime)));
    autoPlay_->setChecked(maps_.Settings().autoPlay);
    const auto show = [=, this](const MapStore::LoadedTree& loaded) {
        if (!loaded.tree)
            return done(loaded.status);
        hasSaveFailed_ = false;
        browser_->SetTree(*loaded.tree);
        if (!loaded.status)
            PostMessage(this, Text::Error, loaded.status.Message());
        done(Status::Ok());
    };
    maps_.LoadTree(site_.ChannelCount(), MapStore::IfMissing::Create, WhileAlive(this, show));
}

bool TMapDesign::IsModified() const {
    return hasSaveFailed_ || PendingSettings() != maps_.Settings() ||
           !maps_.IsStored(browser_->Tree(), site_.ChannelCount());
}

void TMapDesign::Save(Done done) {
    browser_->Edit(&MapTree::RemoveUnplacedIcons);
    maps_.Save(browser_->Tree(), PendingSettings(), [done, page = QPointer(this)](const Status& saved) {
        if (page)
            page->hasSaveFailed_ = !saved;
        done(saved);
    });
}

void TMapDesign::Enter(Done done) {
    maps_.Lock([done, &maps = maps_, page = QPointer(this)](const Status& locked) {
        if (!page)
            maps.Unlock();
        done(locked);
    });
}

void TMapDesign::OnTreeReplaced() {
    if (!isVisible() || maps_.IsLocked())
        return;
    Load([this](const Status& loaded) { setEnabled(bool(loaded)); });
}

MapSettings TMapDesign::PendingSettings() const {
    const bool isChosen = saveTime_->currentIndex() >= 0;
    return {isChosen ? saveTime_->currentText().toInt() : maps_.Settings().saveTime, autoPlay_->isChecked()};
}

}  // namespace kelvo
