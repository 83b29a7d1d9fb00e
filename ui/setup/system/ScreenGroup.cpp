#include "ui/setup/system/ScreenGroup.h"

#include <QBoxLayout>
#include <QSpinBox>
#include <numeric>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kLongestInterval = 99;

}  // namespace

ScreenGroup::ScreenGroup(SystemDraft& draft, Site& site)
    : QGroupBox("Screen"),
      draft_(draft),
      site_(site),
      preview_(new TurnPreview(site)),
      turnList_(Named<QListWidget>("TurnList")) {
    auto* row = new QHBoxLayout(this);
    row->addWidget(BuildSplitButtons(), 0, Qt::AlignTop);
    row->addWidget(preview_);
    row->addLayout(BuildTurnList(), 1);
    connect(preview_, &TurnPreview::ExchangeWanted, this, &ScreenGroup::Exchange);
    connect(&draft, &SystemDraft::Changed, this, &ScreenGroup::Show);
}

QWidget* ScreenGroup::BuildSplitButtons() {
    QWidgetList column;
    for (const SplitSlot& slot : SplitSlotsOf(site_.GetFeatures())) {
        auto* button = Named<TFlatSpeedBtn>(slot.buttonName, slot.caption);
        SetHint(button, slot.caption);
        connect(button, &QPushButton::clicked, this, [this, kind = slot.kind] { Choose(kind); });
        buttons_[slot.kind] = button;
        column << button;
    }
    return new ButtonBay(column);
}

QLayout* ScreenGroup::BuildTurnList() {
    turnList_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(turnList_, &QListWidget::currentRowChanged, this, [this](int row) {
        turn_ = row;
        Show();
    });
    TFlatBitBtn* add = MakeButton("BtnAddTurn", "Add", Text::SystemAdd);
    TFlatBitBtn* remove = MakeButton("BtnDelTurn", "Delete", Text::SystemDelete);
    connect(add, &QPushButton::clicked, this, &ScreenGroup::AddTurn);
    connect(remove, &QPushButton::clicked, this, &ScreenGroup::DeleteTurn);

    auto* column = new QVBoxLayout;
    column->addWidget(turnList_, 1);
    column->addWidget(new ButtonBay({add, remove}));
    auto* caption = Named<TLabel>("TextDelayTime", "Auto switching interval");
    caption->setWordWrap(true);
    column->addWidget(caption);
    column->addLayout(BuildInterval());
    return column;
}

QLayout* ScreenGroup::BuildInterval() {
    auto* interval = Named<QSpinBox>("DelayTimeText");
    interval->setRange(0, kLongestInterval);
    interval->setAccessibleName(Translate("Auto switching interval"));
    connect(interval, &QSpinBox::valueChanged, this,
            [this](int seconds) { draft_.Set(&system_configure::SwitchInterval, seconds); });
    draft_.Follow(interval, [interval](const system_configure& values) {
        const QSignalBlocker quiet(interval);
        if (interval->value() != values.SwitchInterval)
            interval->setValue(values.SwitchInterval);
    });

    auto* row = new QHBoxLayout;
    row->addWidget(interval);
    row->addWidget(new TLabel("sec"), 1);
    return row;
}

void ScreenGroup::Choose(SplitKind kind) {
    if (!buttons_.contains(kind))
        return;
    kind_ = kind;
    turn_ = 0;
    Show();
}

const SplitLayoutEntry* ScreenGroup::Layout(SplitKind kind) const {
    const SplitLayoutEntry* layout = LayoutOfKind(draft_.Values().SplitList, kind);
    return layout && layout->Cols * layout->Rows <= site_.ChannelCount() ? layout : nullptr;
}

std::vector<Turn> ScreenGroup::Turns() const {
    return Layout(kind_) ? TurnsOf(*Layout(kind_), site_.ChannelCount()) : std::vector<Turn>();
}

void ScreenGroup::StoreTurnSet(const std::vector<Turn>& turns) {
    draft_.Edit(
        [&](system_configure& values) { LayoutOfKind(values.SplitList, kind_)->Tour = TourOf(turns); });
}

void ScreenGroup::Show() {
    for (const auto& [kind, button] : buttons_) {
        button->setEnabled(Layout(kind));
        button->SetDown(kind == kind_);
    }

    const std::vector<Turn> turns = Turns();
    const int count = int(turns.size());
    turn_ = std::min(std::max(turn_, 0), count - 1);
    const QSignalBlocker quiet(turnList_);
    while (turnList_->count() > count)
        delete turnList_->item(count);
    while (turnList_->count() < count)
        turnList_->addItem(QString("%1  %2").arg(UiText(Text::TurnSet)).arg(turnList_->count() + 1));
    turnList_->setCurrentRow(turn_);
    if (count > 0)
        preview_->Show(*Layout(kind_), turns[turn_]);
    else
        preview_->Show({}, {});
}

void ScreenGroup::AddTurn() {
    std::vector<Turn> turns = Turns();
    if (turns.empty())
        return;
    if (const int most = MaxTurns(site_.ChannelCount()); std::ssize(turns) >= most)
        return ShowMessage(this, Text::Warning,
                           QString("%1 %2 !").arg(UiText(Text::TheMaxTurnSetsIs)).arg(most));
    Turn added(turns.front().size());
    std::iota(added.begin(), added.end(), 0);
    turn_ = int(turns.size());
    turns.push_back(added);
    StoreTurnSet(turns);
}

void ScreenGroup::DeleteTurn() {
    std::vector<Turn> turns = Turns();
    if (turns.size() <= 1)
        return ShowMessage(this, Text::Warning, UiText(Text::AtLeastOneSet));
    turns.erase(turns.begin() + turn_);
    StoreTurnSet(turns);
}

void ScreenGroup::Exchange(int first, int second) {
    std::vector<Turn> turns = Turns();
    if (turns.empty())
        return;
    for (int& channel : turns[turn_]) {
        if (channel == first || channel == second)
            channel = first + second - channel;
    }
    StoreTurnSet(turns);
}

}  // namespace kelvo
