#include "ui/playback/export/ChannelTabs.h"

#include <utility>

namespace kelvo {
namespace {

constexpr int kPerRow = 9;
constexpr int kPerTab = 2 * kPerRow;

}  // namespace

void ChannelTabs::SetChannelCount(int count) {
    boxes_.clear();
    while (QWidget* sheet = widget(0))
        delete sheet;
    for (int first = 0; first < count; first += kPerTab) {
        const int end = std::min(first + kPerTab, count);
        auto* sheet = new QWidget;
        sheet->setObjectName(QString("Tab%1").arg(first / kPerTab));
        auto* grid = new QGridLayout(sheet);
        for (int channel = first; channel < end; ++channel) {
            QCheckBox* box = boxes_.emplace_back(new QCheckBox(QString::number(channel + 1)));
            box->setObjectName("CheckCh" + box->text());
            grid->addWidget(box, (channel - first) / kPerRow, channel % kPerRow);
            connect(box, &QCheckBox::toggled, this, &ChannelTabs::Toggled);
        }
        addTab(sheet, QString("%1 - %2").arg(first + 1).arg(end));
    }
    // Tab steps from the tabs through the boxes before it leaves them, though they come later.
    QWidget* previous = tabBar();
    for (QCheckBox* box : boxes_)
        setTabOrder(std::exchange(previous, box), box);
}

std::vector<int> ChannelTabs::CheckedChannels() const {
    std::vector<int> channels;
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        if (Box(channel).isChecked())
            channels.push_back(channel);
    }
    return channels;
}

void ChannelTabs::ShowTabOf(int channel) {
    setCurrentIndex(channel / kPerTab);
}

}  // namespace kelvo
