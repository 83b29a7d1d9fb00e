#include "ui/playback/search/ChannelStrip.h"

#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kPerPage = 18;
constexpr int kButtonSide = 28;

}  // namespace

ChannelStrip::ChannelStrip(QWidget* parent) : TPanel(parent) {
    setObjectName("ChRectPanel");
    auto* previous = Named<TFlatBitBtn>("BitBtn_Pre", "←");
    auto* next = Named<TFlatBitBtn>("BitBtn_Next", "→");
    SetHint(previous, "Previous");
    SetHint(next, "Next");
    row_->setSpacing(2);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addLayout(row_);
    layout->addStretch();
    layout->addWidget(new ButtonBay({previous, next}));

    connect(previous, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(&buttons_, &QButtonGroup::idClicked, this, &ChannelStrip::ChannelChosen);
}

void ChannelStrip::SetChannels(int count, int channel) {
    qDeleteAll(buttons_.buttons());
    for (int index = 0; index < count; ++index) {
        auto* button = new QToolButton;
        button->setText(QString::number(index + 1));
        button->setObjectName("SearchCh" + button->text());
        button->setFixedSize(kButtonSide, kButtonSide);
        button->setCheckable(true);
        button->setChecked(index == channel);
        buttons_.addButton(button, index);
        row_->addWidget(button);
    }
    ShowPage(channel / kPerPage);
}

void ChannelStrip::ShowPage(int page) {
    const QList<QAbstractButton*> buttons = buttons_.buttons();
    const int pages = std::max(int(buttons.size() + kPerPage - 1) / kPerPage, 1);
    page_ = (page + pages) % pages;
    // Hiding comes first, or the row would widen the window for a moment.
    std::ranges::for_each(buttons, &QWidget::hide);
    std::ranges::for_each(buttons.mid(page_ * kPerPage, kPerPage), &QWidget::show);
}

}  // namespace kelvo
