#pragma once

#include "core/analytics/detectors/DetectParams.h"
#include "core/platform/Clock.h"

namespace kelvo {

// Missing Object or Foreign Object: reports the areas in which enough cells have changed and then
// stayed still for longer than the interval. The event is dated back to before the change.
class DetectStillChange : public DetectParams {
public:
    // There is no verdict until `backgroundTime` has passed on `clock`.
    DetectStillChange(const DetectionMap& kinds, QSize pictureSize, const Clock& clock,
                      std::chrono::milliseconds backgroundTime);

    bool Process(const cv::Mat3b& picture, FileTime time) override;

private:
    struct Profile;
    struct Cell {
        std::optional<FileTime> firstSeen;
        FileTime lastSeen;
        bool reported = false;
    };

    static const Profile& ProfileOf(DetectType kind);

    void StartLearning(const cv::Mat3b& picture);
    // Marks the foreground and moves the background towards the picture. Returns the number marked.
    int Classify(const cv::Mat3b& picture);
    void CleanForeground();
    void Report(FileTime time);
    // The box of the cells that count, if they are enough to fire.
    std::optional<QRect> WatchArea(const QRect& cells, FileTime time);
    // Whether the cell counts as a lasting change.
    bool WatchCell(int column, int row, FileTime time);
    bool IsStill(int column, int row) const;
    int QuietCells(const QRect& cells) const;

    const Profile& profile_;
    const Clock& clock_;
    const std::chrono::milliseconds backgroundTime_;
    const std::chrono::milliseconds interval_;
    SteadyTime learnStart_;
    cv::Mat3f background_;
    cv::Mat3f difference_;
    cv::Mat3f prevDifference_;
    cv::Mat1b foreground_;
    cv::Mat1b scratch_;
    std::vector<Cell> cells_;
};

}  // namespace kelvo
