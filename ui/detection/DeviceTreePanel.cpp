#include "ui/detection/DeviceTreePanel.h"

#include <QBoxLayout>

#include "core/foundation/Translator.h"
#include "ui/detection/Picker.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

PickerKind AsOfferedBy(const Site& site, PickerKind kind) {
    kind.hasDescriptions = site.GetFeatures().detectorSetup;
    return kind;
}

}  // namespace

DeviceTreePanel::DeviceTreePanel(Site& site, DetectionTree& tree)
    : site_(site), tree_(tree), view_(Named<QTreeWidget>("DeviceTree")) {
    view_->setHeaderHidden(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(buttons_.bay);
    column->addWidget(view_);

    connect(view_, &QTreeWidget::currentItemChanged, this, &DeviceTreePanel::Announce);
    connect(view_, &QTreeWidget::itemClicked, this, &DeviceTreePanel::Announce);
    connect(buttons_.add, &QPushButton::clicked, this, &DeviceTreePanel::Add);
    connect(buttons_.remove, &QPushButton::clicked, this, &DeviceTreePanel::Delete);
}

void DeviceTreePanel::Rebuild() {
    QSignalBlocker quiet(view_);
    view_->clear();
    for (const DetectionTree::Root& root : tree_.Roots()) {
        view_->addTopLevelItem(new QTreeWidgetItem({root.caption}));
        for (const DetectionNode& node : root.nodes)
            ShowNewNode(root, node);
    }
    view_->setCurrentItem(view_->topLevelItem(0));
    Announce();
}

QTreeWidgetItem* DeviceTreePanel::ShowNewNode(const DetectionTree::Root& root, const DetectionNode& node) {
    QTreeWidgetItem* parent = view_->topLevelItem(int(&root - tree_.Roots().data()));
    auto* item = new QTreeWidgetItem(parent, QStringList{node.Caption()});
    parent->setExpanded(true);
    return item;
}

DetectionTree::Root& DeviceTreePanel::RootOf(QTreeWidgetItem* item) const {
    return tree_.Roots().at(view_->indexOfTopLevelItem(item->parent() ? item->parent() : item));
}

DetectionNode* DeviceTreePanel::NodeOf(QTreeWidgetItem* item) const {
    if (!item->parent())
        return nullptr;
    return &*std::next(RootOf(item).nodes.begin(), item->parent()->indexOfChild(item));
}

void DeviceTreePanel::Announce() {
    QTreeWidgetItem* item = view_->currentItem();
    if (!item)
        return;
    DetectionNode* node = NodeOf(item);
    buttons_.add->setEnabled(!node);
    buttons_.remove->setEnabled(node && !node->record.FromDevice);
    emit Selected(node ? node->record.Channel : RootOf(item).channel, node);
}

void DeviceTreePanel::Add() {
    DetectionTree::Root& root = RootOf(view_->currentItem());
    if (const DetectionNode* node =
            root.channel == DetectionTree::kAlarmRoot ? AskForInput() : AskForDetection(root))
        view_->setCurrentItem(ShowNewNode(root, *node));
}

DetectionNode* DeviceTreePanel::AskForInput() {
    const auto inputCount = [this](int channel) { return site_.Live().Camera(channel).GetInputCount(); };
    const auto input =
        Pick(this, AsOfferedBy(site_, kEventPicker), tree_.FreeInputs(inputCount), &AlarmInput::Caption);
    return input ? &tree_.AddInput(*input) : nullptr;
}

DetectionNode* DeviceTreePanel::AskForDetection(DetectionTree::Root& root) {
    const auto type =
        Pick(this, AsOfferedBy(site_, kDetectPicker), tree_.AddableKinds(root, site_.GetFeatures()),
             [](DetectType kind) { return TranslateItem(DetectTypeName(kind)); });
    return type ? &tree_.AddDetection(root, *type) : nullptr;
}

// The selection moves on first, so that nobody is left holding the node.
void DeviceTreePanel::Delete() {
    QTreeWidgetItem* item = view_->currentItem();
    QTreeWidgetItem* next = item->parent()->child(item->parent()->indexOfChild(item) + 1);
    view_->setCurrentItem(next ? next : view_->itemAbove(item));
    tree_.Remove(*NodeOf(item));
    delete item;
}

}  // namespace kelvo
