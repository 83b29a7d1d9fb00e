#include "core/playback/engine/PaneArrangement.h"

#include <cmath>

namespace kelvo {

QRect GridCell(QSize area, int split, int pane) {
    const QSize size((area.width() - 1) / split, (area.height() - 1) / split);
    return {QPoint(pane % split * size.width(), pane / split * size.height()), size};
}

int PaneArrangement::PaneOf(int channel) const {
    return int(std::ranges::find(order_, channel) - order_.begin());
}

bool PaneArrangement::IsShown(int channel) const {
    return PaneOf(channel) < std::ssize(order_);
}

int PaneArrangement::Split() const {
    return int(std::ceil(std::sqrt(order_.size())));
}

QRect PaneArrangement::PaneRect(int channel, QSize area) const {
    if (maximised_)
        return channel == maximised_ ? QRect(QPoint(), area) : QRect();
    return IsShown(channel) ? GridCell(area, Split(), PaneOf(channel)) : QRect();
}

void PaneArrangement::ToggleChannel(int channel) {
    maximised_.reset();
    const size_t pane = PaneOf(channel);
    if (std::erase(order_, channel) == 0) {
        order_.push_back(channel);
        selected_ = channel;
    } else if (order_.empty()) {
        selected_.reset();
    } else if (selected_ == channel) {
        selected_ = order_[std::min(pane, order_.size() - 1)];
    }
}

void PaneArrangement::ShowPage(int split, int page, int channelCount) {
    *this = {};
    const int panes = split * split;
    for (int pane = 0; pane < std::min(panes, channelCount); ++pane)
        ToggleChannel((page * panes + pane) % channelCount);
}

void PaneArrangement::Swap(int first, int second) {
    if (IsShown(first) && IsShown(second))
        std::swap(order_[PaneOf(first)], order_[PaneOf(second)]);
}

void PaneArrangement::ToggleMaximise(int channel) {
    maximised_ = maximised_ == channel ? std::nullopt : std::optional(channel);
}

}  // namespace kelvo
