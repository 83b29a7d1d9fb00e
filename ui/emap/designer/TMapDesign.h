#pragma once

#include <QCheckBox>

#include "core/site/Site.h"
#include "ui/emap/designer/MapEditor.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

// The set-up window for the maps. It holds the edit lock while it is in front; behind others, it gives up its
// edits for a tree that a client sends.
class TMapDesign : public SetupPage {
    Q_OBJECT

public:
    TMapDesign(Site& site, MapStore& maps, QWidget* parent = nullptr);

    void Load(Done done) override;
    bool IsModified() const override;
    void Save(Done done) override;
    void Revert() override { browser_->SetTree({}); }
    void Enter(Done done) override;
    void Leave() override { maps_.Unlock(); }

private:
    QWidget* MakePalette();
    QWidget* MakeSettings();
    void OnTreeReplaced();
    MapSettings PendingSettings() const;

    Site& site_;
    MapStore& maps_;
    MapBrowser* const browser_;
    MapEditor* const editor_;
    QComboBox* const saveTime_;
    QCheckBox* const autoPlay_;
    bool hasSaveFailed_ = false;  // a client's own file then holds edits that the recorder lacks
};

}  // namespace kelvo
