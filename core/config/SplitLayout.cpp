#include "core/config/SplitLayout.h"

#include <algorithm>

namespace kelvo {
namespace {

struct MultiLiveSize {
    int fromChannels;
    int panes;
};
constexpr MultiLiveSize kMultiLiveSizes[] = {{64, 36}, {36, 16}, {16, 8}, {9, 4}};

auto* LastOfKind(auto& list, SplitKind kind) {
    const auto found = std::ranges::find(list.rbegin(), list.rend(), kind, &SplitLayoutEntry::Kind);
    return found == list.rend() ? nullptr : &*found;
}

}  // namespace

QString SplitLayoutEntry::Name() const {
    return QString("%1x%2").arg(Cols).arg(Rows);
}

SplitTour DefaultTurnSet(int channelCount, int paneCount) {
    SplitTour tour;
    tour.TurnNumber = (channelCount + paneCount - 1) / paneCount;
    for (int pane = 0; pane < tour.TurnNumber * paneCount; ++pane)
        tour.TurnSet += QString::number(pane % channelCount).rightJustified(2, '0');
    return tour;
}

int MultiLivePaneCount(int channelCount) {
    for (const auto& size : kMultiLiveSizes) {
        if (channelCount >= size.fromChannels)
            return size.panes;
    }
    return 1;
}

const SplitLayoutEntry* LayoutOfKind(const SplitLayoutList& list, SplitKind kind) {
    return LastOfKind(list, kind);
}

SplitLayoutEntry* LayoutOfKind(SplitLayoutList& list, SplitKind kind) {
    return LastOfKind(list, kind);
}

}  // namespace kelvo
