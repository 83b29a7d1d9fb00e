#pragma once

#include <map>
#include <memory>

#include "core/analytics/DetectState.h"
#include "core/analytics/DetectorTuning.h"
#include "core/codec/Scaler.h"
#include "core/platform/Clock.h"

namespace kelvo {

class DetectParams;

// The detectors of one stream. The three tampering kinds share a detector, and so do Boundary,
// Counting and Object Tracking; each is made at the first picture that needs it. Not thread-safe.
class DetectorSet {
public:
    struct Outcome {
        const Receive_Detect_State* state;
        bool isVerdict;  // false while the detector learns: only `Type` and the counts hold then
    };

    DetectorSet(const Clock& clock, DetectorTuning tuning);
    ~DetectorSet();

    // Areas and lines in picture pixels. A detector goes on if the size and the settings that it runs
    // on are the same: a kind that joins or leaves a shared detector costs the others nothing.
    void Configure(const DetectionMap& settings, QSize pictureSize);

    // One outcome for each enabled kind, in the order of the kinds, valid until the next call of any
    // function. The picture has the configured size.
    std::span<const Outcome> Run(const Picture& picture, FileTime time);

    // The detector learns the scene anew and keeps its counts.
    void Relearn(DetectType kind);
    void RelearnAll();
    // The detector starts from nothing.
    void Restart(DetectType kind);

private:
    struct Slot {
        DetectionMap kinds;  // the enabled ones that it serves
        std::unique_ptr<DetectParams> detector;
    };

    std::unique_ptr<DetectParams> MakeDetector(DetectType slot, const DetectionMap& kinds) const;

    const Clock& clock_;
    const DetectorTuning tuning_;
    QSize pictureSize_;
    std::map<DetectType, Slot> slots_;
    Scaler scaler_;
    std::vector<Outcome> outcomes_;
};

}  // namespace kelvo
