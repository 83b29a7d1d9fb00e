#include "core/analytics/detectors/DetectTampering.h"

#include <numeric>

#include "core/analytics/Outlasts.h"
#include "core/analytics/PixelMask.h"

namespace kelvo {
namespace {

constexpr int kCellSide = 2 * AnalysisGeometry::kCellSide;
// How far the reference total moves towards each picture's.
constexpr double kFollowRate = 0.02f;

}  // namespace

DetectTampering::DetectTampering(const DetectionMap& kinds, QSize pictureSize)
    : DetectParams(kinds, pictureSize) {}

bool DetectTampering::Process(const cv::Mat3b& picture, FileTime time) {
    const int edgeTotal = CountCellEdges(picture);
    if (TakeRelearn()) {
        refCellEdges_ = cellEdges_;
        refTotal_ = edgeTotal;
        lostSince_.reset();
        movedSince_.reset();
        return false;
    }
    const bool lost = Lasts(HasLostEdges(edgeTotal), lostSince_, time);
    const bool moved = Lasts(HasMovedEdges(), movedSince_, time);
    for (auto& [kind, result] : results_) {
        result.Time = time;
        result.Detected = kind == DetectType::Redirection ? moved : lost;
    }
    return true;
}

int DetectTampering::CountCellEdges(const cv::Mat3b& picture) {
    const cv::Mat1b& edges = edgeFinder_.Find(picture);
    cellEdges_.clear();
    for (int row = 0; row < edges.rows / kCellSide; ++row) {
        for (int column = 0; column < edges.cols / kCellSide; ++column)
            cellEdges_.push_back(CountInCell(edges, column, row, kCellSide));
    }
    return std::reduce(cellEdges_.begin(), cellEdges_.end());
}

bool DetectTampering::HasLostEdges(int edgeTotal) {
    const int percent = 82 - 7 * settings_.Sensitivity;
    if (refTotal_ - edgeTotal > refTotal_ * percent / 100)
        return true;
    refTotal_ = int(refTotal_ + kFollowRate * (edgeTotal - refTotal_));
    return false;
}

bool DetectTampering::HasMovedEdges() {
    const int toleratedTenths = 11 - settings_.Sensitivity;
    const int percent = 75 - 5 * settings_.Sensitivity;
    int refCells = 0;
    int changedCells = 0;
    for (size_t cell = 0; cell < cellEdges_.size(); ++cell) {
        if (const int reference = refCellEdges_[cell]; reference != 0) {
            ++refCells;
            changedCells += std::abs(reference - cellEdges_[cell]) > toleratedTenths * reference / 10;
        }
    }
    // In a scene with hardly any edges the share rounds down to no cell at all.
    if (changedCells >= std::max(1, refCells * percent / 100))
        return true;
    std::swap(cellEdges_, refCellEdges_);
    return false;
}

bool DetectTampering::Lasts(bool holds, std::optional<FileTime>& since, FileTime time) const {
    since = holds ? std::optional(since.value_or(time)) : std::nullopt;
    return since && Outlasts(time - *since, std::chrono::milliseconds(settings_.Interval));
}

}  // namespace kelvo
