#include "core/analytics/PixelMask.h"

namespace kelvo {
namespace {

using MaskOperation = void (*)(cv::InputArray, cv::InputArray, cv::OutputArray, cv::InputArray);

void CombineNeighbours(const cv::Mat1b& in, cv::Mat1b& out, MaskOperation combine) {
    const cv::Rect inner(1, 1, in.cols - 2, in.rows - 2);
    if (inner.empty())
        return;
    cv::Mat1b target = out(inner);
    in(inner).copyTo(target);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            combine(target, in(inner + cv::Point(dx, dy)), target, cv::noArray());
    }
}

}  // namespace

void Erode3x3(const cv::Mat1b& in, cv::Mat1b& out) {
    CombineNeighbours(in, out, cv::bitwise_and);
}

void Dilate3x3(const cv::Mat1b& in, cv::Mat1b& out) {
    CombineNeighbours(in, out, cv::bitwise_or);
}

int CountInCell(const cv::Mat1b& mask, int column, int row, int side) {
    int count = 0;
    for (int y = row * side; y < (row + 1) * side; ++y) {
        for (int x = column * side; x < (column + 1) * side; ++x)
            count += mask(y, x);
    }
    return count;
}

}  // namespace kelvo
