#include "core/analytics/detectors/DetectStillChange.h"

#include "core/analytics/Outlasts.h"
#include "core/analytics/PixelMask.h"

namespace kelvo {
namespace {

constexpr int kCellSide = AnalysisGeometry::kCellSide;
constexpr int kCellArea = AnalysisGeometry::kCellArea;

// How far the background moves towards each picture.
constexpr float kBackgroundRate = 0.02f;
constexpr float kForegroundRate = 0.001f;
constexpr int kSceneChangePercent = 70;
// From one picture to the next, summed over a pixel's three channels.
constexpr int kStillChange = 30;
constexpr auto kEventLead = 1s;

}  // namespace

struct DetectStillChange::Profile {
    int extraErosionPairs;
    // The share of an area's cells that may change without firing, in thousandths.
    int quietShare;
    int quietSharePerSensitivity;
    bool hasSizeFilter;
};

const DetectStillChange::Profile& DetectStillChange::ProfileOf(DetectType kind) {
    static constexpr Profile kMissingObj{1, 430, -40, false};
    static constexpr Profile kForeignObj{0, 62, -6, true};
    return kind == DetectType::MissingObj ? kMissingObj : kForeignObj;
}

DetectStillChange::DetectStillChange(const DetectionMap& kinds, QSize pictureSize, const Clock& clock,
                                     std::chrono::milliseconds backgroundTime)
    : DetectParams(kinds, pictureSize),
      profile_(ProfileOf(settings_.Type)),
      clock_(clock),
      backgroundTime_(backgroundTime),
      interval_(settings_.Interval),
      difference_(geometry_.Height(), geometry_.Width(), cv::Vec3f()),
      prevDifference_(difference_.clone()),
      foreground_(difference_.size(), 0),
      scratch_(difference_.size(), 0) {}

bool DetectStillChange::Process(const cv::Mat3b& picture, FileTime time) {
    if (TakeRelearn())
        StartLearning(picture);
    cv::swap(difference_, prevDifference_);
    if (Classify(picture) > geometry_.PixelCount() * kSceneChangePercent / 100) {
        Reset();
        return false;
    }
    if (!Outlasts(std::chrono::floor<Ticks>(clock_.Steady() - learnStart_), backgroundTime_))
        return false;
    CleanForeground();
    Report(time);
    return true;
}

void DetectStillChange::StartLearning(const cv::Mat3b& picture) {
    picture.convertTo(background_, CV_32F);
    cells_.assign(size_t(geometry_.Rows()) * geometry_.Columns(), {});
    learnStart_ = clock_.Steady();
}

int DetectStillChange::Classify(const cv::Mat3b& picture) {
    const int threshold = (110 - 10 * settings_.Sensitivity) / 3;
    int marked = 0;
    for (int y = 0; y < picture.rows; ++y) {
        const cv::Vec3b* pixels = picture[y];
        cv::Vec3f* backgrounds = background_[y];
        cv::Vec3f* differences = difference_[y];
        uint8_t* foreground = foreground_[y];
        for (int x = 0; x < picture.cols; ++x) {
            const cv::Vec3f& background = backgrounds[x];
            const float red = pixels[x][0] - background[0];
            const float green = pixels[x][1] - background[1];
            const float blue = pixels[x][2] - background[2];
            const bool differs = std::max({std::abs(red), std::abs(green), std::abs(blue)}) > threshold;
            const float rate = differs ? kForegroundRate : kBackgroundRate;
            differences[x] = {std::abs(red), std::abs(green), std::abs(blue)};
            backgrounds[x] = {background[0] + rate * red, background[1] + rate * green,
                              background[2] + rate * blue};
            foreground[x] = differs;
            marked += differs;
        }
    }
    return marked;
}

void DetectStillChange::CleanForeground() {
    for (int i = 0; i < profile_.extraErosionPairs; ++i) {
        Erode3x3(foreground_, scratch_);
        Erode3x3(scratch_, foreground_);
    }
    Erode3x3(foreground_, scratch_);
    Dilate3x3(scratch_, foreground_);
}

void DetectStillChange::Report(FileTime time) {
    Receive_Detect_State& result = results_.at(settings_.Type);
    result.Rects.clear();
    for (const AreaRect& area : settings_.Areas) {
        if (const auto box = WatchArea(geometry_.CellsOf(area), time)) {
            const QRect corners(box->topLeft() * kCellSide, box->bottomRight() * kCellSide);
            result.Rects.push_back({geometry_.ToPicture(corners), kAlarmColour});
        }
    }
    result.Detected = !result.Rects.empty();
    result.Time = result.Detected ? time - (interval_ + kEventLead) : time;
}

std::optional<QRect> DetectStillChange::WatchArea(const QRect& cells, FileTime time) {
    int count = 0;
    QRect box;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column) {
            if (WatchCell(column, row, time)) {
                ++count;
                box |= QRect(column, row, 1, 1);
            }
        }
    }
    return count > QuietCells(cells) ? std::optional(box) : std::nullopt;
}

// Where areas overlap a cell is watched twice at the same time, which gives the same answer.
bool DetectStillChange::WatchCell(int column, int row, FileTime time) {
    Cell& cell = cells_[size_t(row) * geometry_.Columns() + column];
    const bool changed = CountInCell(foreground_, column, row, kCellSide) >= kCellArea / 2 &&
                         (cell.firstSeen || IsStill(column, row));
    if (changed) {
        cell.firstSeen = cell.firstSeen.value_or(time);
        cell.lastSeen = time;
        cell.reported = Outlasts(time - *cell.firstSeen, interval_);
    } else if (!cell.reported || Outlasts(time - cell.lastSeen, interval_ / 2)) {
        cell = {};
    }
    return cell.reported;
}

bool DetectStillChange::IsStill(int column, int row) const {
    const cv::Rect cell(column * kCellSide, row * kCellSide, kCellSide, kCellSide);
    return cv::norm(difference_(cell), prevDifference_(cell), cv::NORM_L1) < kCellArea * kStillChange;
}

int DetectStillChange::QuietCells(const QRect& cells) const {
    const std::optional<int> filter = geometry_.PixelsOfSizeFilter(settings_.SizeFilter);
    if (profile_.hasSizeFilter && filter)
        return *filter / kCellArea;
    const int share = profile_.quietShare + profile_.quietSharePerSensitivity * settings_.Sensitivity;
    return cells.width() * cells.height() * share / 1000;
}

}  // namespace kelvo
