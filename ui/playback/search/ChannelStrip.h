#pragma once

#include <QButtonGroup>
#include <QHBoxLayout>

#include "ui/widgets/Controls.h"

namespace kelvo {

// A row of numbered buttons of which one is down, 18 to a page, with two arrows that turn the pages.
class ChannelStrip : public TPanel {
    Q_OBJECT

public:
    explicit ChannelStrip(QWidget* parent = nullptr);

    // Shows the page of `channel`.
    void SetChannels(int count, int channel);

signals:
    void ChannelChosen(int channel);

private:
    void ShowPage(int page);

    QButtonGroup buttons_;
    QHBoxLayout* const row_ = new QHBoxLayout;
    int page_ = 0;
};

}  // namespace kelvo
