#include "core/playback/list/RangeScale.h"

namespace kelvo {
namespace {

constexpr int kNarrowestWindow = 5;

struct WheelRung {
    int above;
    int steps;
    int bonus;
};
constexpr WheelRung kWheelRungs[] = {{1500, 44, 24}, {1000, 28, 12}, {500, 16, 8}, {300, 8, 0}, {-1, 2, 0}};

const WheelRung& RungOf(int angle) {
    return *std::ranges::find_if(kWheelRungs,
                                 [&](const WheelRung& rung) { return std::abs(angle) > rung.above; });
}

int64_t WholeSeconds(const RecordPeriod& range) {
    return (range.stop - range.start) / 1s;
}

}  // namespace

RangeScale RangeScale::Overview(const RecordPeriod& extent, int width) {
    const Ticks step = std::max((extent.stop - extent.start) / (width - 2), Ticks(1));
    return {extent.start - step, step, width};
}

RangeScale RangeScale::Detail(const RecordPeriod& range, int width) {
    const int64_t seconds = WholeSeconds(range);
    if (seconds < width)
        return {range.start - std::chrono::seconds((width - seconds) / 2), 1s, width};
    return {range.start, std::chrono::seconds(seconds / width + (seconds % width > width / 2 ? 1 : 0)),
            width};
}

std::optional<int> RangeScale::ColumnAt(FileTime time) const {
    if (time < first || time >= TimeAt(width))
        return std::nullopt;
    return int((time - first) / step);
}

std::vector<bool> RangeScale::Recorded(const VornResultList& periods) const {
    std::vector<bool> recorded(width);
    for (const RecordPeriod& period : periods) {
        if (period.stop >= first && period.start < TimeAt(width)) {
            std::fill(
                recorded.begin() + ColumnAt(period.start).value_or(0),
                recorded.begin() + ColumnAt(std::max(period.start, period.stop)).value_or(width - 1) + 1,
                true);
        }
    }
    return recorded;
}

RecordPeriod ListedRange(const RecordPeriod& range, const RangeScale& detail) {
    return {range.start,
            WholeSeconds(range) > 2 * detail.width ? detail.TimeAt(detail.width + 1) : range.stop};
}

ColumnWindow ColumnWindow::Of(const RecordPeriod& range, const RangeScale& overview) {
    const int from = overview.ColumnAt(range.start).value_or(0);
    const int to = overview.ColumnAt(range.stop).value_or(overview.width - 2);
    const int natural = std::abs(to - from) + 1;
    const int width = std::max(natural, kNarrowestWindow);
    return {std::clamp(std::min(from, to) - (width - natural) / 2, 0, overview.width - width), width};
}

int WheelZoomSteps(int angle, int previousAngle) {
    return RungOf(angle).steps + ((angle > 0) == (previousAngle > 0) ? RungOf(previousAngle).bonus : 0);
}

std::optional<RecordPeriod> ZoomRangeAt(const RecordPeriod& range, const RecordPeriod& extent, FileTime pivot,
                                        double share, Ticks growth) {
    const bool showsAll = range.start <= extent.start && range.stop >= extent.stop;
    const Ticks length = std::min(range.stop - range.start + growth, extent.stop - extent.start);
    if (length <= 0s || (showsAll && growth > 0s))
        return std::nullopt;
    const FileTime wanted = pivot - std::chrono::duration_cast<Ticks>(length * share);
    const FileTime start = std::clamp(wanted, extent.start, extent.stop - length);
    return RecordPeriod{start, start + length};
}

}  // namespace kelvo
