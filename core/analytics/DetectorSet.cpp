#include "core/analytics/DetectorSet.h"

#include "core/analytics/detectors/DetectBoundary.h"
#include "core/analytics/detectors/DetectGenericMotion.h"
#include "core/analytics/detectors/DetectStillChange.h"
#include "core/analytics/detectors/DetectTampering.h"

namespace kelvo {
namespace {

using enum DetectType;

// None for a kind that no detector serves.
DetectType SlotOf(DetectType kind) {
    if (kind >= NormalMotion && kind <= ForeignObj)
        return kind;
    if (kind >= LossFocus && kind <= Redirection)
        return LossFocus;
    if (kind >= Boundary && kind <= ObjectTracking)
        return Boundary;
    return None;
}

// A detector that fails must cost neither the others their verdicts nor the pane its picture.
bool TryProcess(DetectParams& detector, const cv::Mat3b& picture, FileTime time) {
    try {
        return detector.Process(picture, time);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

DetectorSet::DetectorSet(const Clock& clock, DetectorTuning tuning) : clock_(clock), tuning_(tuning) {}

DetectorSet::~DetectorSet() = default;

void DetectorSet::Configure(const DetectionMap& settings, QSize pictureSize) {
    std::map<DetectType, Slot> wanted;
    for (const auto& [kind, detection] : settings) {
        if (detection.Enable && SlotOf(kind) != None)
            wanted[SlotOf(kind)].kinds[kind] = detection;
    }
    for (auto& [key, slot] : wanted) {
        const auto old = slots_.find(key);
        if (pictureSize != pictureSize_ || old == slots_.end() || !old->second.detector ||
            !old->second.detector->Keeps(slot.kinds))
            continue;
        slot.detector = std::move(old->second.detector);
        slot.detector->Serve(slot.kinds);
    }
    slots_ = std::move(wanted);
    pictureSize_ = pictureSize;
}

std::span<const DetectorSet::Outcome> DetectorSet::Run(const Picture& picture, FileTime time) {
    if (slots_.empty())
        return {};
    const Picture reduced = scaler_.Scale(picture, AnalysisSize(pictureSize_), PixelFormat::Rgb24);
    if (!reduced)
        return {};
    const Plane plane = reduced.PlaneAt(0);
    const cv::Mat3b pixels = cv::Mat(plane.height, reduced.Size().width(), CV_8UC3, plane.data, plane.stride);

    outcomes_.clear();
    for (auto& [key, slot] : slots_) {
        if (!slot.detector)
            slot.detector = MakeDetector(key, slot.kinds);
        const bool isVerdict = TryProcess(*slot.detector, pixels, time);
        for (const auto& [kind, detection] : slot.kinds)
            outcomes_.push_back({&slot.detector->GetResult(kind), isVerdict});
    }
    return outcomes_;
}

void DetectorSet::Relearn(DetectType kind) {
    if (const auto slot = slots_.find(SlotOf(kind)); slot != slots_.end() && slot->second.detector)
        slot->second.detector->Reset();
}

void DetectorSet::RelearnAll() {
    for (const auto& [key, slot] : slots_)
        Relearn(key);
}

void DetectorSet::Restart(DetectType kind) {
    if (const auto slot = slots_.find(SlotOf(kind)); slot != slots_.end())
        slot->second.detector.reset();
}

std::unique_ptr<DetectParams> DetectorSet::MakeDetector(DetectType slot, const DetectionMap& kinds) const {
    switch (slot) {
        case NormalMotion:
            return std::make_unique<DetectGenericMotion>(kinds, pictureSize_);
        case LossFocus:
            return std::make_unique<DetectTampering>(kinds, pictureSize_);
        case Boundary:
            return std::make_unique<DetectBoundary>(kinds, pictureSize_, tuning_.Detect_Interval);
        default:
            return std::make_unique<DetectStillChange>(kinds, pictureSize_, clock_, tuning_.BuildBG_Time);
    }
}

}  // namespace kelvo
