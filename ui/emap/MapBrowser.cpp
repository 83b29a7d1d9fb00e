#include "ui/emap/MapBrowser.h"

#include <QGridLayout>

#include "ui/emap/canvas/MapZoomGroup.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {
namespace {

constexpr int kNameLineHeight = 28;

}  // namespace

MapBrowser::MapBrowser(MapStore& store, QWidget* besideName, QWidget* parent)
    : QWidget(parent),
      store_(store),
      treeView_(new MapTreeView),
      name_(Named<TStaticText>("TextMap")),
      canvas_(new MapCanvas(store.ProgramFolder())) {
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    name_->setFixedHeight(kNameLineHeight);
    auto* nameLine = new QHBoxLayout;
    nameLine->addWidget(name_, 1);
    if (besideName)
        nameLine->addWidget(besideName);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->addLayout(nameLine, 0, 1);
    grid->addWidget(treeView_, 1, 0);
    grid->addWidget(canvas_, 1, 1);
    grid->addWidget(new MapZoomGroup(*canvas_), 1, 2);
    grid->setColumnStretch(0, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    connect(treeView_, &MapTreeView::Chosen, this, &MapBrowser::ShowMap);
    connect(canvas_, &MapCanvas::IconsChanged, this, &MapBrowser::OpenLinksOnDoubleClick);
}

void MapBrowser::SetTree(MapTree tree) {
    const MapId same = tree.Follow(tree_.PathOf(selected_));
    tree_ = std::move(tree);
    treeView_->SetTree(tree_);
    ShowMap(same);
    emit TreeReplaced();
}

void MapBrowser::Edit(const std::function<void(MapTree&)>& edit) {
    edit(tree_);
    treeView_->SetTree(tree_);
    if (!tree_.Has(selected_))
        return ShowMap(kRootMap);
    treeView_->Mark(selected_);
    canvas_->SetIcons(tree_, selected_);
    ShowName();
}

void MapBrowser::ShowMap(MapId id) {
    selected_ = tree_.Opens(id);
    treeView_->Mark(selected_);
    canvas_->SetPicture({});
    canvas_->SetIcons(tree_, selected_);
    ShowName();
    emit MapChosen();

    const auto show = [this, showing = ++showings_](const MapStore::LoadedPicture& loaded) {
        if (showing != showings_)
            return;
        canvas_->SetPicture(loaded.picture);
        ShowName();
        if (!loaded.status)
            PostMessage(this, Text::Error, loaded.status.Message());
    };
    store_.LoadPicture(tree_[selected_].picture, WhileAlive(this, show));
}

void MapBrowser::ShowName() {
    const MapNode& map = tree_[selected_];
    name_->setText(canvas_->HasPicture() ? map.name + " : " + map.picture : map.name);
}

void MapBrowser::OpenLinksOnDoubleClick() {
    for (Map_Tool_Design* icon : canvas_->Icons()) {
        if (icon->Icon().IsLink())
            connect(icon, &Map_Tool_Design::DoubleClicked, this, [=, this] { ShowMap(icon->Icon().link); });
    }
}

}  // namespace kelvo
