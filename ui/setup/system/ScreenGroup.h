#pragma once

#include <QGroupBox>
#include <QListWidget>

#include "ui/setup/system/SplitSlots.h"
#include "ui/setup/system/SystemDraft.h"
#include "ui/setup/system/TurnPreview.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// Edits the turns that each split button's layout steps through, and how fast.
class ScreenGroup : public QGroupBox {
    Q_OBJECT

public:
    ScreenGroup(SystemDraft& draft, Site& site);

    // One that has no button here is ignored.
    void Choose(SplitKind kind);

private:
    QWidget* BuildSplitButtons();
    QLayout* BuildTurnList();
    QLayout* BuildInterval();

    // Null when the kind has no layout, or one with more panes than there are channels.
    const SplitLayoutEntry* Layout(SplitKind kind) const;
    std::vector<Turn> Turns() const;
    void StoreTurnSet(const std::vector<Turn>& turns);
    void Show();

    void AddTurn();
    void DeleteTurn();
    void Exchange(int first, int second);

    SystemDraft& draft_;
    Site& site_;
    std::map<SplitKind, TFlatSpeedBtn*> buttons_;
    TurnPreview* const preview_;
    QListWidget* const turnList_;
    SplitKind kind_ = SplitKind::Split1;
    int turn_ = 0;
};

}  // namespace kelvo
