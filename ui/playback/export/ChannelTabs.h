#pragma once

#include <QCheckBox>
#include <QTabWidget>

namespace kelvo {

// A check box for each channel, 18 to a tab.
class ChannelTabs : public QTabWidget {
    Q_OBJECT

public:
    using QTabWidget::QTabWidget;

    // Makes new boxes, all unchecked.
    void SetChannelCount(int count);
    int ChannelCount() const { return int(boxes_.size()); }
    QCheckBox& Box(int channel) const { return *boxes_.at(channel); }
    std::vector<int> CheckedChannels() const;
    void ShowTabOf(int channel);

signals:
    void Toggled();

private:
    std::vector<QCheckBox*> boxes_;
};

}  // namespace kelvo
