#include "apps/lensmate/pages/ChannelPage.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>

#include "core/foundation/Product.h"
#include "ui/widgets/Controls.h"

namespace kelvo::lensmate {

ChannelPage::ChannelPage(const QString& folder, const Captions& captions, Discovery& discovery)
    : folder_(folder, logs_), table_(captions), found_(captions) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(grid_, 0, 0, 1, 2);
    layout->addWidget(BuildFoundList(), 1, 0);
    layout->addWidget(BuildFunctions(captions, discovery), 1, 1);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);
    connect(&discovery, &Discovery::CameraFound, &found_, &FoundCameras::Add);
}

QWidget* ChannelPage::BuildFoundList() {
    list_->setObjectName("FoundCameras");
    list_->setModel(&found_);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setFixedHeight(150);
    list_->header()->setSectionResizeMode(QHeaderView::Stretch);
    list_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list_->setSortingEnabled(true);
    connect(list_, &QTreeView::doubleClicked, this, [this](const QModelIndex& cell) {
        const camera_list& camera = found_.At(cell.row());
        QDesktopServices::openUrl(QString("http://%1:%2").arg(camera.Address()).arg(camera.port));
    });
    return list_;
}

QWidget* ChannelPage::BuildFunctions(const Captions& captions, Discovery& discovery) {
    auto* scan = Named<QPushButton>("BtnScan", captions[Caption::Scan]);
    connect(scan, &QPushButton::clicked, this, [this, &discovery] {
        list_->header()->setSortIndicator(-1, Qt::AscendingOrder);
        found_.Clear();
        discovery.Scan();
    });
    auto* group = new QGroupBox(captions[Caption::Function]);
    group->setMinimumWidth(170);
    auto* column = new QVBoxLayout(group);
    column->addWidget(scan);
    column->addStretch();
    column->addWidget(new TLabel("■  " + captions[Caption::Support]));
    column->addWidget(new TLabel("□  " + captions[Caption::Nonsupport]));
    return group;
}

Status ChannelPage::Reload() {
    CameraList cameras(EditionChannels());
    const Status loaded = file_.LoadAll(cameras);
    if (loaded)
        table_.SetCameras(std::move(cameras));
    return loaded;
}

void ChannelPage::SetDefaults() {
    grid_->FinishEditing();
    table_.SetDefaults();
}

Status ChannelPage::Save() {
    grid_->FinishEditing();
    return file_.Save(table_.Cameras());
}

}  // namespace kelvo::lensmate
