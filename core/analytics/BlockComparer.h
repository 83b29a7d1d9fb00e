#pragma once

#include "core/codec/Picture.h"
#include "core/config/Detection.h"

#include <QRect>

#include <cstdint>
#include <vector>

namespace kelvo {

struct MotionSearchParam {
    int blockSize = 4;              // in pixels; at least 1
    std::vector<AreaRect> regions;  // in blocks, right and bottom exclusive; cut to the grid
    int sensitivity = 0;            // the largest difference of brightness that is no change
    int threshold = 0;              // percent of a region that must change; at most 100
};

// Finds motion by comparing the mean brightness of small blocks with that of the two pictures
// before. Not thread-safe.
class BlockComparer {
public:
    // The first picture after this, or after a change of size, never shows motion.
    void SetMotionSearchParams(MotionSearchParam parameters);

    // Marks the changed blocks. The picture is upright. When its size changes, the regions follow in
    // proportion.
    void CompareFrame(const Plane& luma);

    // Of the last picture compared:
    bool HasMotion() const;
    // In pixels; neighbours in a row are joined.
    std::vector<QRect> ChangedBlocks() const;

private:
    void FitGrids(QSize pictureSize);
    void CalculateYValue(const Plane& luma, const AreaRect& region);
    void MarkChanges(const AreaRect& region);
    int LimitAt(int column, int row) const;
    void RemoveIsolatedBlocks();

    size_t Cell(int column, int row) const;
    bool IsInterior(int column, int row) const;
    int SumOfNeighbours(const std::vector<uint8_t>& grid, int column, int row) const;

    MotionSearchParam parameters_;

    QSize pictureSize_;
    int columns_ = 0;
    int rows_ = 0;
    bool hasHistory_ = false;
    std::vector<uint8_t> current_;
    std::vector<uint8_t> previous_;
    std::vector<uint8_t> earlier_;
    std::vector<uint8_t> changed_;
};

}  // namespace kelvo
