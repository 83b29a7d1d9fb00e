#include "apps/recorder/Recorder.h"

#include <QApplication>
#include <iostream>

#include "apps/recorder/TFormWelcome.h"
#include "ui/users/SettingsStart.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo {

Recorder::Recorder(const QString& folder)
    : skin_(folder, monitors_.GetMonitorRect(0).size()),
      site_({.folder = folder, .monitorCount = monitors_.GetMonitorCount()}) {
    skin_.ApplySkinToAllForms();
    QApplication::setWindowIcon(QPixmap::fromImage(skin_.Source().Picture("Program.png")));
    connect(&site_, &Site::Warning, this, &Recorder::Warn);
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

    splash.Step(UiText(Text::CreatingProgram));
    site_.StartServices();

    splash.Step(UiText(Text::LoadingGui));
    const DisplayPlan plan = PlanDisplay();
    skin_.SetSplitLayouts(site_.Settings().System()->SplitList);
    desk_.emplace(site_, pool_, sound_, PaneOptions(plan));
    windows_.emplace(site_, *desk_, pool_, sound_, skin_, plan.windowsControl);

    splash.Step(UiText(Text::Connecting));
    site_.ConnectCameras();

    splash.Step(UiText(Text::EnteringProgram));
    splash.hide();
    windows_->Enter();
    return true;
}

DisplayPlan Recorder::PlanDisplay() {
    const SkinOptions options = skin_.Source().Options();
    const DisplayPlan plan = monitors_.PlanDisplay(options.WindowsControl, options.DisplayOriginalRatio);
    for (const QString& warning : HasScreen() ? plan.warnings : QStringList())
        Warn(warning);
    return plan;
}

ViewerOptions Recorder::PaneOptions(const DisplayPlan& plan) const {
    ViewerOptions options{.keepAspect = plan.keepAspect,
                          .keepImageWhenVideoLoss = skin_.Source().Options().KeepImageWhenVideoLoss,
                          .designSize = plan.designSize};
    StatusPictures& pictures = options.statusPictures.emplace();
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Lamps lamps = Lamps::FromIndex(index);
        pictures[index] = skin_.ChannelStatusIcon(lamps.recording, lamps.motion, lamps.alarm);
    }
    return options;
}

void Recorder::Warn(const QString& text) {
    std::cerr << text.toStdString() << '\n';
    if (HasScreen())
        PostMessage(QApplication::activeWindow(), Text::Warning, text);
}

}  // namespace kelvo
