#pragma once

#include <QRect>
#include <optional>
#include <set>
#include <vector>

namespace kelvo {

// Pane `pane` of a grid of `split` by `split`, counted row by row.
QRect GridCell(QSize area, int split, int pane);

// Which channels the playback window shows, and where.
class PaneArrangement {
public:
    // The channel of each pane.
    const std::vector<int>& Order() const { return order_; }
    std::set<int> Shown() const { return {order_.begin(), order_.end()}; }
    bool IsShown(int channel) const;
    // Panes in a row and in a column.
    int Split() const;
    // Nothing only while no channel is shown.
    std::optional<int> Selected() const { return selected_; }
    // Empty for a channel that is not to be seen.
    QRect PaneRect(int channel, QSize area) const;

    // A new channel takes the last pane and the selection. The selection of one that goes stays in its pane.
    void ToggleChannel(int channel);
    // One page of a grid; beyond the last channel it goes on with the first. Selects the last pane.
    void ShowPage(int split, int page, int channelCount);
    void Select(int channel) { selected_ = channel; }
    void Swap(int first, int second);
    void ToggleMaximise(int channel);

private:
    int PaneOf(int channel) const;

    std::vector<int> order_;
    std::optional<int> selected_;
    std::optional<int> maximised_;
};

}  // namespace kelvo
