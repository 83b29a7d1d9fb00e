#include "ui/playback/ChannelButtons.h"

#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kSize{507, 25};
constexpr int kArrowRoom = 29;
constexpr int kMostPerPage = 18;
constexpr int kGap = 1;
constexpr int kNumberSize = 11;

class NumberButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void nextCheckState() override {}
};

}  // namespace

ChannelButtons::ChannelButtons(int channelCount, QWidget* parent)
    : TPanel(parent),
      pages_(std::max((channelCount + kMostPerPage - 1) / kMostPerPage, 1)),
      perPage_(std::max((channelCount + pages_ - 1) / pages_, 1)) {
    setFixedSize(kSize);
    QFont numbers = font();
    numbers.setPixelSize(kNumberSize);
    const int room = kSize.width() - 2 * kArrowRoom;
    const int pitch = room / perPage_;
    const int left = kArrowRoom + (room - pitch * perPage_) / 2;
    for (int channel = 0; channel < channelCount; ++channel) {
        auto* button = buttons_.emplace_back(new NumberButton(this));
        button->setText(QString::number(channel + 1));
        button->setObjectName("ChButton" + button->text());
        button->setFont(numbers);
        button->setCheckable(true);
        button->setGeometry(left + channel % perPage_ * pitch, 0, pitch - kGap, kSize.height());
        connect(button, &QToolButton::clicked, this, [this, channel] { emit ChannelClicked(channel); });
    }
    AddArrow("BitBtn_Pre", "←", "Previous", -1);
    AddArrow("BitBtn_Next", "→", "Next", 1);
    ShowPage(0);
}

void ChannelButtons::AddArrow(const char* objectName, const QString& caption, const QString& hint, int turn) {
    auto* arrow = Named<TFlatBitBtn>(objectName, caption, this);
    SetHint(arrow, hint);
    arrow->setVisible(pages_ > 1);
    connect(arrow, &QPushButton::clicked, this, [this, turn] { ShowPage((page_ + turn + pages_) % pages_); });
}

void ChannelButtons::MarkShown(const std::set<int>& channels) {
    for (int channel = 0; channel < std::ssize(buttons_); ++channel)
        buttons_[channel]->setChecked(channels.contains(channel));
}

void ChannelButtons::ShowPage(int page) {
    page_ = page;
    for (int channel = 0; channel < std::ssize(buttons_); ++channel)
        buttons_[channel]->setVisible(channel / perPage_ == page);
}

}  // namespace kelvo
