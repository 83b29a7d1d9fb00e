#include <QApplication>

#include "apps/recorder/Recorder.h"
#include "core/foundation/Translator.h"
#include "core/platform/Folders.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/StopSignals.h"
#include "ui/users/SettingsStart.h"
#include "ui/viewer/CMultiMonitor.h"
#include "ui/widgets/CommandInput.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

int Run() {
    const QString folder = ProgramFolder("recorder");
    InstallLanguage(LoadStringToTranslate::LoadLanguageFile(IniFile::LoadResource(folder, "recorder.ini"),
                                                            RecorderEnglishTexts()));
    // Before any window: the windows are drawn for the base size at least.
    if (HasScreen() && CMultiMonitor().HasMonitorBelowBaseSize()) {
        ReportFailedStart(UiText(Text::Warning), UiText(Text::MinimumResolution));
        return EXIT_FAILURE;
    }
    const InstanceLock lock(folder);
    if (lock.GetState() == InstanceLock::State::HeldByAnother) {
        ReportFailedStart(UiText(Text::Warning), UiText(Text::AlreadyRunning));
        return EXIT_SUCCESS;
    }
    if (lock.GetState() == InstanceLock::State::FolderUnusable) {
        ReportFailedStart(UiText(Text::Warning), "This folder cannot be used: " + folder);
        return EXIT_FAILURE;
    }

    // Started from the event loop, so that a signal also ends a dialog of the start-up.
    Recorder recorder(folder);
    OnStopSignal(&recorder, [] { QCoreApplication::exit(); });
    QTimer::singleShot(0, &recorder, [&] {
        if (!recorder.Start())
            QCoreApplication::exit(EXIT_FAILURE);
    });
    return QApplication::exec();
}

}  // namespace
}  // namespace kelvo

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    kelvo::ApplyTheme();
    kelvo::AcceptCommandInput();
    return kelvo::Run();
}
