#include "ui/setup/system/SplitGroup.h"

#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

constexpr int kMostOffers = 26;
constexpr int kOffersPerRow = 4;
constexpr int kGap = 3;

}  // namespace

SplitGroup::SplitGroup(SystemDraft& draft, SplitSlots splitSlots)
    : QGroupBox("Screen Split Setting"), draft_(draft), slots_(splitSlots) {
    auto* used = new QGridLayout;
    used->setVerticalSpacing(kGap);
    used->setHorizontalSpacing(2 * kGap);
    for (const SplitSlot& slot : slots_) {
        const int row = int(used_.size());
        used_ << MakeTile(QString("Used") + slot.caption);
        used->addWidget(new TLabel(slot.caption), row, 0);
        used->addWidget(used_.last(), row, 1);
    }
    used->setColumnMinimumWidth(1, 44);
    offers_->setSpacing(kGap);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    grid->addWidget(new TLabel("Used Split"), 0, 0);
    grid->addWidget(new TLabel("Unused Split"), 0, 1);
    grid->addLayout(used, 1, 0, Qt::AlignTop);
    grid->addLayout(offers_, 1, 1, Qt::AlignTop);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    draft.Follow(this, [this](const system_configure& values) { Show(values.SplitList); });
}

Tile* SplitGroup::MakeTile(const QString& name) {
    auto* tile = new Tile(this);
    tile->setObjectName(name);
    connect(tile, &Tile::Dropped, this, [=, this](const Tile* target) {
        if (!isAncestorOf(target))
            return;
        draft_.Edit([&](system_configure& values) {
            std::swap(values.SplitList.at(tile->Value()).Kind, values.SplitList.at(target->Value()).Kind);
        });
    });
    return tile;
}

void SplitGroup::Show(const SplitLayoutList& layouts) {
    int place = 0;
    for (qsizetype slot = 0; slot < used_.size(); ++slot) {
        const SplitLayoutEntry* layout = LayoutOfKind(layouts, slots_[slot].kind);
        used_[slot]->setVisible(layout);
        if (!layout)
            continue;
        const int index = int(layout - layouts.data());
        used_[slot]->Set(index, layout->Name());
        Offer(place++, index, *layout);
    }
    const int usedCount = place;
    for (int index = 0; index < std::ssize(layouts) && place < kMostOffers; ++index) {
        if (layouts[index].Kind == SplitKind::Free)
            Offer(place++, index, layouts[index]);
    }
    for (qsizetype spare = place; spare < offered_.size(); ++spare)
        offered_[spare]->hide();
    setEnabled(place > usedCount);
}

void SplitGroup::Offer(int place, int index, const SplitLayoutEntry& layout) {
    if (place == offered_.size()) {
        offered_ << MakeTile({});
        offers_->addWidget(offered_.last(), place / kOffersPerRow, place % kOffersPerRow);
    }
    Tile* tile = offered_[place];
    tile->setObjectName("Offered" + layout.Name());
    tile->Set(index, layout.Name());
    tile->setEnabled(layout.Kind == SplitKind::Free);
    tile->show();
}

}  // namespace kelvo
