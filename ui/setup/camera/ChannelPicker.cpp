#include "ui/setup/camera/ChannelPicker.h"

#include "ui/setup/camera/FieldControls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kColumns = 2;
constexpr int kPerPage = 18;
constexpr QSize kButtonSize{52, 52};
constexpr QSize kPitch{56, 58};

// Until a skin places it.
void Place(QWidget* button, QWidget* parent, int place) {
    button->setParent(parent);
    button->setGeometry(
        {QPoint(place % kColumns * kPitch.width(), place / kColumns * kPitch.height()), kButtonSize});
}

// The skin knows the buttons beyond the second page by a longer name.
QString ButtonName(int number) {
    return (number <= 2 * kPerPage ? "BitBtn" : "BitBtnCh") + QString::number(number);
}

}  // namespace

ChannelPicker::ChannelPicker(int count) {
    setFixedSize(kColumns * kPitch.width(), (kPerPage / kColumns + 1) * kPitch.height());
    AddButtonsUpTo(count);
    TFlatBitBtn* previous = ActionButton("BitBtn_Pre", "←", [this] { ShowPage(page_ - 1); });
    TFlatBitBtn* next = ActionButton("BitBtn_Next", "→", [this] { ShowPage(page_ + 1); });
    SetHint(previous, "Previous");
    SetHint(next, "Next");
    Place(previous, this, kPerPage);
    Place(next, this, kPerPage + 1);
    connect(&buttons_, &QButtonGroup::idClicked, this, &ChannelPicker::Chosen);
    Show(count, 0);
}

void ChannelPicker::AddButtonsUpTo(int count) {
    for (int channel = int(buttons_.buttons().size()); channel < count; ++channel) {
        auto* button = new TFlatBitBtn(QString::number(channel + 1));
        button->setObjectName(ButtonName(channel + 1));
        button->setAccessibleName(UiText(Text::Ch) + ' ' + button->text());
        button->setCheckable(true);
        Place(button, this, channel % kPerPage);
        buttons_.addButton(button, channel);
    }
}

void ChannelPicker::Show(int count, int channel) {
    count_ = count;
    AddButtonsUpTo(count);
    buttons_.button(channel)->setChecked(true);
    ShowPage(channel / kPerPage);
}

void ChannelPicker::ShowPage(int page) {
    const int pages = (count_ + kPerPage - 1) / kPerPage;
    page_ = (page + pages) % pages;
    for (QAbstractButton* button : buttons_.buttons()) {
        const int channel = buttons_.id(button);
        button->setVisible(channel < count_ && channel / kPerPage == page_);
    }
}

}  // namespace kelvo
