#pragma once

#include <QString>
#include <vector>

namespace kelvo {

// What a split layout is used for. The numbers are stored in ScreenSplitSet.ini.
enum class SplitKind : int {
    Free = -1,      // on offer, but on no button
    MultiLive = 0,  // the large layout of the second monitor
    Split1 = 1,     // the split buttons, named after the pane counts that they start with
    Split4 = 2,
    Split9 = 3,
    Split16 = 4,
    Split36 = 6,
    Split64 = 64,
    Split8 = 8,  // one large pane among small ones
    Split13 = 13,
};

// The pages that auto-turn steps through.
struct SplitTour {
    int TurnNumber = 0;  // pages
    QString TurnSet;     // page after page, the 0-based channel of each pane as two digits

    bool operator==(const SplitTour&) const = default;
};

struct SplitLayoutEntry {
    SplitKind Kind = SplitKind::Free;
    int PaneCount = 0;  // 0 for the MultiLive layout: see MultiLivePaneCount
    int Cols = 0;
    int Rows = 0;
    SplitTour Tour;

    QString Name() const;  // such as "4x3"
    bool operator==(const SplitLayoutEntry&) const = default;
};

using SplitLayoutList = std::vector<SplitLayoutEntry>;

// All channels in order; the last page is filled up from the first channel on.
SplitTour DefaultTurnSet(int channelCount, int paneCount);

int MultiLivePaneCount(int channelCount);

// The layout that serves `kind` (the last, should there be several), or null.
const SplitLayoutEntry* LayoutOfKind(const SplitLayoutList& list, SplitKind kind);
SplitLayoutEntry* LayoutOfKind(SplitLayoutList& list, SplitKind kind);

}  // namespace kelvo
