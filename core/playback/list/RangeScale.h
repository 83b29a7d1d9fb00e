#pragma once

#include "core/storage/StorageTypes.h"

namespace kelvo {

// The times of a bar's pixel columns.
struct RangeScale {
    FileTime first;
    Ticks step{1};
    int width = 0;

    // All of `extent`, with one spare column at either end.
    static RangeScale Overview(const RecordPeriod& extent, int width);
    // `range` in columns of whole seconds; a short one is centred.
    static RangeScale Detail(const RecordPeriod& range, int width);

    FileTime TimeAt(int column) const { return first + step * column; }
    std::optional<int> ColumnAt(FileTime time) const;
    // For each column, whether it meets one of the periods.
    std::vector<bool> Recorded(const VornResultList& periods) const;
};

// What the panes show for a range: a long one ends with the last column of its detailed bar.
RecordPeriod ListedRange(const RecordPeriod& range, const RangeScale& detail);

// The columns of the overview that mark a range; never fewer than five.
struct ColumnWindow {
    int left = 0;
    int width = 0;

    static ColumnWindow Of(const RecordPeriod& range, const RangeScale& overview);
    bool Contains(int column) const { return column >= left && column < left + width; }
};

// By how many overview columns the wheel's turn of this tick zooms. A turn that goes on zooms further.
int WheelZoomSteps(int angle, int previousAngle);

// `range` made longer by `growth`, with `pivot` at `share` of its length, and kept within `extent`.
// Nothing when it cannot change that way.
std::optional<RecordPeriod> ZoomRangeAt(const RecordPeriod& range, const RecordPeriod& extent, FileTime pivot,
                                        double share, Ticks growth);

}  // namespace kelvo
