#pragma once

#include <QToolButton>
#include <set>

#include "ui/widgets/Controls.h"

namespace kelvo {

// A strip of channel numbers, a page at a time. Those of shown channels are down.
class ChannelButtons : public TPanel {
    Q_OBJECT

public:
    explicit ChannelButtons(int channelCount, QWidget* parent = nullptr);

    void MarkShown(const std::set<int>& channels);
    void ShowPageOf(int channel) { ShowPage(channel / perPage_); }

signals:
    // The button changes only by MarkShown.
    void ChannelClicked(int channel);

private:
    void AddArrow(const char* objectName, const QString& caption, const QString& hint, int turn);
    void ShowPage(int page);

    const int pages_;
    const int perPage_;
    int page_ = 0;
    std::vector<QToolButton*> buttons_;
};

}  // namespace kelvo
