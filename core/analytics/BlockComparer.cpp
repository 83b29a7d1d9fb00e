#include "core/analytics/BlockComparer.h"

#include <algorithm>
#include <cstdlib>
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

template <typename Visit>
void ForEachBlock(const AreaRect& region, Visit visit) {
    for (int row = region.Top; row < region.Bottom; ++row) {
        for (int column = region.Left; column < region.Right; ++column)
            visit(column, row);
    }
}

template <typename Visit>
void ForEachBlock(const std::vector<AreaRect>& regions, Visit visit) {
    for (const AreaRect& region : regions)
        ForEachBlock(region, visit);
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

void BlockComparer::SetOrientation(bool flipped, bool mirrored) {
    if (flipped != flipped_ || mirrored != mirrored_)
        hasHistory_ = false;
    flipped_ = flipped;
    mirrored_ = mirrored;
}

void BlockComparer::CompareFrame(const Plane& luma) {
    if (const QSize size(luma.width, luma.height); size != pictureSize_)
        FitGrids(size);
    CalculateYValue(luma);
    if (!hasHistory_) {
        previous_ = earlier_ = current_;
        hasHistory_ = true;
    }

    ForEachBlock(parameters_.regions,
                 [this](int column, int row) { changed_[Cell(column, row)] = HasChanged(column, row); });
    if (parameters_.sensitivity > kFinestSensitivity)
        RemoveIsolatedBlocks();

    earlier_.swap(previous_);
    previous_.swap(current_);
}

bool BlockComparer::HasMotion() const {
    return !changed_.empty() && std::ranges::any_of(parameters_.regions, [this](const AreaRect& region) {
        int64_t total = 0;
        int64_t changed = 0;
        ForEachBlock(region, [&](int column, int row) {
            ++total;
            changed += changed_[Cell(column, row)];
        });
        return changed > 0 && changed * 100 >= total * parameters_.threshold;
    });
}

void BlockComparer::PaintCompareResult(QImage& image) const {
    constexpr QRgb kLessRedAndGreen = 0xFFBFBFFF;
    constexpr QRgb kFullBlue = 0x000000FF;
    if (changed_.empty() || image.depth() != 32)
        return;

    const int side = parameters_.blockSize;
    ForEachBlock(parameters_.regions, [&](int column, int row) {
        if (!changed_[Cell(column, row)])
            return;
        const AreaRect block{column * side, row * side, (column + 1) * side, (row + 1) * side};
        ForEachBlock(Rescaled(block, pictureSize_, image.size()), [&](int x, int y) {
            QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
            pixel = (pixel & kLessRedAndGreen) | kFullBlue;
        });
    });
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

void BlockComparer::CalculateYValue(const Plane& luma) {
    const auto measure = [&](int column, int row) {
        current_[Cell(column, row)] = static_cast<uint8_t>(
            BlockMean(luma, mirrored_ ? columns_ - 1 - column : column, flipped_ ? rows_ - 1 - row : row));
    };
    if (flipped_ || mirrored_)
        ForEachBlock(AreaRect{0, 0, columns_, rows_}, measure);
    else
        ForEachBlock(parameters_.regions, measure);
}

int BlockComparer::BlockMean(const Plane& luma, int column, int row) const {
    const int side = parameters_.blockSize;
    int64_t sum = 0;
    for (int y = row * side; y < (row + 1) * side; ++y) {
        const auto pixels = luma.Row(y).subspan(column * side, side);
        sum += std::accumulate(pixels.begin(), pixels.end(), 0);
    }
    return static_cast<int>(sum / (side * side));
}

bool BlockComparer::HasChanged(int column, int row) const {
    const size_t cell = Cell(column, row);
    const int now = current_[cell];
    const int before = (previous_[cell] + earlier_[cell]) / 2;

    int limit = std::max(parameters_.sensitivity, 0);
    if (now != before && IsInterior(column, row)) {
        const int around = SumOfNeighbours(current_, column, row) / kNeighbours;
        if (now > kBrightAbove && around > kBrightAbove && IsOutside(before, 16, 240))
            limit = std::min(limit, kBrightLimit);
        else if (now < kDarkBelow && around < kDarkBelow && IsOutside(before, 32, 224))
            limit = std::min(limit, kDarkLimit);
    }
    return std::abs(now - before) > limit;
}

void BlockComparer::RemoveIsolatedBlocks() {
    ForEachBlock(parameters_.regions, [this](int column, int row) {
        uint8_t& changed = changed_[Cell(column, row)];
        if (changed && IsInterior(column, row) && SumOfNeighbours(changed_, column, row) == 0)
            changed = 0;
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
    ForEachBlock(AreaRect{column - 1, row - 1, column + 2, row + 2},
                 [&](int x, int y) { sum += grid[Cell(x, y)]; });
    return sum;
}

}  // namespace kelvo
