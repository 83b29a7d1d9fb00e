#pragma once

#include <QTreeWidget>

#include "core/site/Site.h"
#include "ui/detection/AddDeleteBay.h"
#include "ui/detection/model/DetectionTree.h"

namespace kelvo {

// Shows a DetectionTree, and adds and deletes its nodes.
class DeviceTreePanel : public QWidget {
    Q_OBJECT

public:
    DeviceTreePanel(Site& site, DetectionTree& tree);

    // After the tree has been replaced. Selects the first root.
    void Rebuild();
    QTreeWidgetItem* ShowNewNode(const DetectionTree::Root& root, const DetectionNode& node);

signals:
    // Also at a click on what is selected. `node` is null for a root; `channel` is negative for "Alarm".
    void Selected(int channel, kelvo::DetectionNode* node);

private:
    DetectionTree::Root& RootOf(QTreeWidgetItem* item) const;
    DetectionNode* NodeOf(QTreeWidgetItem* item) const;
    void Announce();
    void Add();
    DetectionNode* AskForInput();
    DetectionNode* AskForDetection(DetectionTree::Root& root);
    void Delete();

    Site& site_;
    DetectionTree& tree_;
    AddDeleteBay buttons_{"Detect"};
    QTreeWidget* const view_;  // its items stand in the order of the tree's
};

}  // namespace kelvo
