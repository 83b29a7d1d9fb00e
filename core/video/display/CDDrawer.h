#pragma once

#include <QImage>
#include <map>
#include <mutex>
#include <vector>

#include "core/codec/Scaler.h"
#include "core/config/CameraSettings.h"
#include "core/platform/Time.h"
#include "core/video/display/Enhancement.h"
#include "core/video/display/View.h"

namespace kelvo {

// A picture that is ready to be copied into one window. A null image blanks the window.
struct ShownPicture {
    QImage image;  // has the size of placement.destination
    Placement placement;
    FileTime time;
};

// A window that shows a stream.
class DisplayTarget {
public:
    virtual ~DisplayTarget() = default;
    // Called on a worker. It must neither block nor call the filter object.
    virtual void Present(ShownPicture picture) = 0;
};

struct DecodedPicture {
    Picture picture;
    FileTime time;
    bool borderCrop = false;
    std::vector<QRect> changedBlocks;  // found by a motion search
};

// What is done to every picture on its way to the screen.
struct Retouch {
    Enhancement enhancement;
    PrivacyMasks masks{};
    bool showChangedBlocks = false;  // instead of the masks
};

// Brings one stream's pictures into its windows, scaling once for all windows that want the same.
// Any thread may change the targets; one at a time may render.
class CDDrawer {
public:
    // A picture made for one window and not yet handed to it.
    struct Delivery {
        DisplayTarget* target;
        ShownPicture picture;
    };

    // Adds the target or changes its view. False when that changes nothing.
    bool AddTarget(DisplayTarget& target, const View& view);
    // On return the target is not called again.
    void RemoveTarget(DisplayTarget& target);
    bool HasTargets() const;

    void Render(const DecodedPicture& decoded, const Retouch& retouch);
    // Render in two halves, so that the scaling can be done before the picture is due.
    std::vector<Delivery> Prepare(const DecodedPicture& decoded, const Retouch& retouch);
    // Skips the windows that have gone since.
    void Deliver(std::vector<Delivery> deliveries);

private:
    using Targets = std::map<DisplayTarget*, View>;

    Targets CurrentTargets() const;
    Picture Enhanced(const Picture& picture, const Enhancement& enhancement);
    QImage Scaled(const Picture& picture, const Placement& placement, size_t scalerIndex);

    // Scaling in YUV and then turning the result into RGB is cheaper than both in one pass:
    // the scaler's conversion at an unchanged size is far cheaper than its change of size into RGB.
    struct TwoStepScaler {
        Scaler toSize;
        Scaler toRgb;
    };

    mutable std::mutex mutex_;
    Targets targets_;
    Scaler enhancementScaler_;
    std::vector<TwoStepScaler> scalers_;
};

}  // namespace kelvo
