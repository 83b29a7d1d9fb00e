#include "apps/recorder/Recorder.h"

#include <QApplication>
#include <iostream>

#include "core/video/filter/DetectorAnalyzer.h"
#include "ui/live/desktop/TFormWelcome.h"
#include "ui/users/SettingsStart.h"
#include "ui/viewer/OverlayStyle.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo {
namespace {

// The modes that the other monitors are to be put back to, while they are changed.
constexpr const char* kSavedDisplayModesFile = "DisplayModes.ini";

}  // namespace

Recorder::Recorder(const QString& folder)
    : skin_(folder, monitors_.GetMonitorRect(0).size()),
      site_({.folder = folder, .monitorCount = monitors_.GetMonitorCount()}) {
    skin_.ApplySkinToAllForms();
    QApplication::setWindowIcon(QPixmap::fromImage(skin_.Source().Picture("Program.png")));
    connect(&site_, &Site::Warning, this, [this](const QString& text) { Warn(text); });
    connect(&site_, &LocalSite::Notice, this,
            [this](Text caption, const QString& text) { Warn(caption, text); });
    connect(&site_, &LocalSite::RemoteReconnectBegun, this,
            [this] { busyBox_.ShowNotice(UiText(Text::ReConnectChByRemote), UiText(Text::Warning)); });
    connect(&site_.Settings(), &SettingsService::SystemChanged, this,
            [this] { skin_.SetSplitLayouts(site_.Settings().System()->SplitList); });
}

bool Recorder::Start() {
    TFormWelcome splash;
    splash.Present();
    site_.CreateStorage([&](const QString& status) { splash.ShowStatus(status); });

    splash.Step(UiText(Text::LoadingSystemParameter));
    site_.Store().ReadScreenSplitSet(skin_.LiveAreaSize());
    if (!LoadSettingsAtStart(site_.Store(), HasScreen(), &splash))
        return false;
    site_.Store().EditSystem([this](system_configure& system) { system.About = skin_.Source().About(); });

    splash.Step(UiText(Text::CreatingProgram));
    site_.StartServices();

    splash.Step(UiText(Text::LoadingGui));
    const DisplayPlan plan = PlanDisplay();
    skin_.SetSplitLayouts(site_.Settings().System()->SplitList);
    desk_.emplace(site_, pool_, sound_, PaneOptions(plan));
    AttachDetectors();
    windows_.emplace(site_, *desk_, pool_, sound_, skin_, plan.windowsControl);

    splash.Step(UiText(Text::Connecting));
    site_.ConnectCameras();

    splash.Step(UiText(Text::EnteringProgram));
    splash.hide();
    windows_->Enter();
    if (QApplication::activeWindow())
        PostHeldWarnings();
    else
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &Recorder::PostHeldWarnings,
                Qt::SingleShotConnection);
    return true;
}

DisplayPlan Recorder::PlanDisplay() {
    const SkinOptions options = skin_.Source().Options();
    const DisplayPlan plan = monitors_.PlanDisplay(options.WindowsControl, options.DisplayOriginalRatio);
    for (const QString& warning : HasScreen() ? plan.warnings : QStringList())
        Warn(warning);
    // The other monitors take the first one's mode, unless the windows keep to the base size. What a run
    // that was killed left changed is put back either way.
    if (HasScreen()) {
        displayModes_ = DesktopDisplayModes();
        secondaryModes_.emplace(
            *displayModes_, plan.windowsControl ? std::nullopt : std::optional(plan.designSize),
            site_.Folder() + "/" + kSavedDisplayModesFile,
            [this](const QString& line) { site_.Logs().WriteLog(LogKind::System, line); });
    }
    return plan;
}

ViewerOptions Recorder::PaneOptions(const DisplayPlan& plan) {
    ViewerOptions options{.keepAspect = plan.keepAspect,
                          .keepImageWhenVideoLoss = skin_.Source().Options().KeepImageWhenVideoLoss,
                          .designSize = plan.designSize};
    StatusPictures& pictures = options.statusPictures.emplace();
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Lamps lamps = Lamps::FromIndex(index);
        pictures[index] = skin_.ChannelStatusIcon(lamps.recording, lamps.motion, lamps.alarm);
    }
    std::optional<OverlayStyle> style;
    if (const Status loaded = LoadOverlayStyle(site_.Folder(), style); !loaded)
        Warn(loaded.Message());
    if (style)
        style->ApplyTo(options);
    return options;
}

// The detectors share the panes' decoding, and their events enter as a camera's do.
void Recorder::AttachDetectors() {
    const DetectorTuning tuning = DetectorTuning::Load(site_.Folder());
    for (int channel = 0; channel < site_.ChannelCount(); ++channel) {
        VornFilterObj& filter = *desk_->Feeds().Filter(channel);
        filter.SetAnalyzer(
            std::make_unique<DetectorAnalyzer>(SystemClock(), tuning, VornFilterObj::Purpose::Viewing));
        filter.SetFrameCallback(std::bind_front(&LocalLive::OnChannelFrame, &site_.Live(), channel));
    }
}

void Recorder::Warn(Text caption, const QString& text) {
    std::cerr << text.toStdString() << '\n';
    if (!HasScreen())
        return;
    if (heldWarnings_)
        heldWarnings_->emplace_back(caption, text);
    else
        PostMessage(nullptr, caption, text);
}

void Recorder::PostHeldWarnings() {
    if (const auto held = std::exchange(heldWarnings_, std::nullopt)) {
        for (const auto& [caption, text] : *held)
            PostMessage(nullptr, caption, text);
    }
}

}  // namespace kelvo
