#pragma once

#include "apps/recorder/RecorderWindows.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "ui/viewer/DisplayModes.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {

// The running program: the site, and the windows on it. Its end closes both in order.
class Recorder : public QObject {
    Q_OBJECT

public:
    explicit Recorder(const QString& folder);
    // The cameras close before the windows go, so that none of them waits for a camera that hangs.
    ~Recorder() override { site_.BeginStop(); }

    // Runs the start-up behind the splash. False, once the user has been told, when it cannot go on.
    [[nodiscard]] bool Start();

private:
    DisplayPlan PlanDisplay();
    ViewerOptions PaneOptions(const DisplayPlan& plan);
    void AttachDetectors();
    void Warn(Text caption, const QString& text);
    void Warn(const QString& text) { Warn(Text::Warning, text); }
    void PostHeldWarnings();

    const CMultiMonitor monitors_;
    Skin skin_;
    ProcThread pool_;
    SystemSoundDevices sound_;
    LocalSite site_;
    TDoing busyBox_;
    std::optional<LiveDesk> desk_;
    std::optional<RecorderWindows> windows_;
    // Until the window in front has the focus, so that they open above it.
    std::optional<std::vector<std::pair<Text, QString>>> heldWarnings_{std::in_place};
    // Put back first at the end, while the windows and the log are there.
    std::unique_ptr<DisplayModes> displayModes_;
    std::optional<SecondaryModes> secondaryModes_;
};

}  // namespace kelvo
