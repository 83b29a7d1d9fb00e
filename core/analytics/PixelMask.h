#pragma once

// A mask holds 1 for a pixel that is set and 0 for one that is not.

#include <opencv2/core.hpp>

namespace kelvo {

// Both write only the inner pixels of `out`, which has the size of `in`, and allocate nothing.
void Erode3x3(const cv::Mat1b& in, cv::Mat1b& out);
void Dilate3x3(const cv::Mat1b& in, cv::Mat1b& out);

// Of the square cell with sides of `side` pixels.
int CountInCell(const cv::Mat1b& mask, int column, int row, int side);

}  // namespace kelvo
