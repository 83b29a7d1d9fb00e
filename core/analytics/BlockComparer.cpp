#include "core/analytics/BlockComparer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace kelvo {
namespace {

// Near white and near black a picture has little contrast left, so smaller differences count.
constexpr int kBrightAbove = 192;
constexpr int kBrightLimit = 3;
constexpr int kDarkBelow = 64;
constexpr int kDarkLimit = 5;

// At this sensitivity and below, even a lone changed block is wanted.
constexpr int kFinestSensitivity = 3;
constexpr int kNeighbours = 8;

bool IsOutside(int value, int low, int high) {
    return value < low || value > high;
}

// Most of a picture is usually still, so the search for the next mark is worth doing fast.
template <typename Visit>
void ForEachMark(const std::vector<uint8_t>& grid, int columns, Visit visit) {
    const uint8_t* const end = grid.data() + grid.size();
    for (const uint8_t* mark = grid.data(); mark != end; ++mark) {
        mark = static_cast<const uint8_t*>(std::memchr(mark, 1, size_t(end - mark)));
        if (!mark)
            return;
        const int cell = int(mark - grid.data());
        visit(cell % columns, cell / columns);
    }
}

// Down the columns first, and with a constant `side`: so the compiler works on many blocks at once.
template <typename Side>
void MeasureRow(const uint8_t* pixels, int stride, Side side, std::span<uint8_t> means) {
    using Sum = std::conditional_t<std::is_same_v<Side, int>, uint64_t, uint16_t>;
    std::vector<Sum> columns(means.size() * side);
    for (int y = 0; y < side; ++y, pixels += stride)
        std::transform(columns.begin(), columns.end(), pixels, columns.begin(), std::plus<Sum>());
    for (size_t block = 0; block < means.size(); ++block) {
        Sum sum = 0;
        for (int x = 0; x < side; ++x)
            sum += columns[block * side + x];
        means[block] = uint8_t(sum / Sum(side * side));
    }
}

AreaRect Rescaled(const AreaRect& rect, QSize from, QSize to) {
    return {rect.Left * to.width() / from.width(), rect.Top * to.height() / from.height(),
            rect.Right * to.width() / from.width(), rect.Bottom * to.height() / from.height()};
}

AreaRect Clamped(const AreaRect& rect, int columns, int rows) {
    return {std::clamp(rect.Left, 0, columns), std::clamp(rect.Top, 0, rows),
            std::clamp(rect.Right, 0, columns), std::clamp(rect.Bottom, 0, rows)};
}

}  // namespace

void BlockComparer::SetMotionSearchParams(MotionSearchParam parameters) {
    parameters_ = std::move(parameters);
    parameters_.blockSize = std::max(parameters_.blockSize, 1);
    parameters_.threshold = std::min(parameters_.threshold, 100);
    pictureSize_ = {};
    changed_.clear();
}

void BlockComparer::CompareFrame(const Plane& luma) {
    if (const QSize size(luma.width, luma.height); size != pictureSize_)
        FitGrids(size);
    for (const AreaRect& region : parameters_.regions)
        CalculateYValue(luma, region);
    if (!hasHistory_) {
        previous_ = earlier_ = current_;
        hasHistory_ = true;
    }

    for (const AreaRect& region : parameters_.regions)
        MarkChanges(region);
    if (parameters_.sensitivity > kFinestSensitivity)
        RemoveIsolatedBlocks();

    earlier_.swap(previous_);
    previous_.swap(current_);
}

bool BlockComparer::HasMotion() const {
    return !changed_.empty() && std::ranges::any_of(parameters_.regions, [this](const AreaRect& region) {
        int64_t total = 0;
        int64_t changed = 0;
        for (int row = region.Top; row < region.Bottom && region.Left < region.Right; ++row) {
            total += region.Right - region.Left;
            changed += std::accumulate(changed_.data() + Cell(region.Left, row),
                                       changed_.data() + Cell(region.Right, row), 0);
        }
        return changed > 0 && changed * 100 >= total * parameters_.threshold;
    });
}

std::vector<QRect> BlockComparer::ChangedBlocks() const {
    const int side = parameters_.blockSize;
    std::vector<QRect> blocks;
    ForEachMark(changed_, columns_, [&](int column, int row) {
        if (column > 0 && changed_[Cell(column - 1, row)])
            blocks.back().adjust(0, 0, side, 0);
        else
            blocks.emplace_back(column * side, row * side, side, side);
    });
    return blocks;
}

void BlockComparer::FitGrids(QSize pictureSize) {
    columns_ = pictureSize.width() / parameters_.blockSize;
    rows_ = pictureSize.height() / parameters_.blockSize;
    for (AreaRect& region : parameters_.regions) {
        if (!pictureSize_.isEmpty())
            region = Rescaled(region, pictureSize_, pictureSize);
        region = Clamped(region, columns_, rows_);
    }
    pictureSize_ = pictureSize;

    for (auto* grid : {&current_, &previous_, &earlier_, &changed_})
        grid->assign(Cell(0, rows_), 0);
    hasHistory_ = false;
}

void BlockComparer::CalculateYValue(const Plane& luma, const AreaRect& region) {
    constexpr std::integral_constant<int, 4> kUsualSide;
    const int side = parameters_.blockSize;
    for (int row = region.Top; row < region.Bottom && region.Left < region.Right; ++row) {
        const uint8_t* pixels = &luma.Row(row * side)[region.Left * side];
        const std::span means(&current_[Cell(region.Left, row)], region.Right - region.Left);
        if (side == kUsualSide)
            MeasureRow(pixels, luma.stride, kUsualSide, means);
        else
            MeasureRow(pixels, luma.stride, side, means);
    }
}

void BlockComparer::MarkChanges(const AreaRect& region) {
    const int highestLimit = std::max(parameters_.sensitivity, 0);
    const int lowestLimit = std::min(highestLimit, kBrightLimit);
    for (int row = region.Top; row < region.Bottom; ++row) {
        const uint8_t* now = current_.data() + Cell(0, row);
        const uint8_t* previous = previous_.data() + Cell(0, row);
        const uint8_t* earlier = earlier_.data() + Cell(0, row);
        uint8_t* changed = changed_.data() + Cell(0, row);
        for (int column = region.Left, end = region.Right; column < end; ++column) {
            const int difference = std::abs(now[column] - (previous[column] + earlier[column]) / 2);
            changed[column] =
                difference > lowestLimit && (difference > highestLimit || difference > LimitAt(column, row));
        }
    }
}

int BlockComparer::LimitAt(int column, int row) const {
    const size_t cell = Cell(column, row);
    const int now = current_[cell];
    const int before = (previous_[cell] + earlier_[cell]) / 2;
    const auto around = [&] { return SumOfNeighbours(current_, column, row) / kNeighbours; };

    if (IsInterior(column, row) && now > kBrightAbove && IsOutside(before, 16, 240) &&
        around() > kBrightAbove)
        return kBrightLimit;
    if (IsInterior(column, row) && now < kDarkBelow && IsOutside(before, 32, 224) && around() < kDarkBelow)
        return kDarkLimit;
    return parameters_.sensitivity;
}

void BlockComparer::RemoveIsolatedBlocks() {
    ForEachMark(changed_, columns_, [this](int column, int row) {
        if (IsInterior(column, row) && !changed_[Cell(column - 1, row)] &&
            SumOfNeighbours(changed_, column, row) == 0)
            changed_[Cell(column, row)] = 0;
    });
}

size_t BlockComparer::Cell(int column, int row) const {
    return static_cast<size_t>(row) * columns_ + column;
}

bool BlockComparer::IsInterior(int column, int row) const {
    return column > 0 && column < columns_ - 1 && row > 0 && row < rows_ - 1;
}

int BlockComparer::SumOfNeighbours(const std::vector<uint8_t>& grid, int column, int row) const {
    int sum = -grid[Cell(column, row)];
    for (int y = row - 1; y <= row + 1; ++y)
        sum = std::accumulate(&grid[Cell(column - 1, y)], &grid[Cell(column + 1, y)] + 1, sum);
    return sum;
}

}  // namespace kelvo
