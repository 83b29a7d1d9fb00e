#pragma once

#include <QGridLayout>
#include <QGroupBox>

#include "ui/setup/system/SplitSlots.h"
#include "ui/setup/system/SystemDraft.h"
#include "ui/setup/system/Tile.h"

namespace kelvo {

// Chooses the layout of each split button: two layouts that are dragged onto each other exchange their
// buttons, and each keeps its own tour.
class SplitGroup : public QGroupBox {
    Q_OBJECT

public:
    SplitGroup(SystemDraft& draft, SplitSlots splitSlots);

private:
    Tile* MakeTile(const QString& name);
    void Show(const SplitLayoutList& layouts);
    void Offer(int place, int index, const SplitLayoutEntry& layout);

    SystemDraft& draft_;
    const SplitSlots slots_;
    QList<Tile*> used_;     // by slot
    QList<Tile*> offered_;  // all layouts, of which the used ones are greyed
    QGridLayout* const offers_ = new QGridLayout;
};

}  // namespace kelvo
