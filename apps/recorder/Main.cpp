#include <QApplication>
#include <iostream>

#include "apps/recorder/Recorder.h"
#include "core/foundation/Translator.h"
#include "core/platform/Folders.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/StopSignals.h"
#include "ui/users/SettingsStart.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

namespace kelvo {
namespace {

void SayWhyNot(const QString& reason) {
    std::cerr << reason.toStdString() << '\n';
    if (HasScreen())
        ShowMessage(nullptr, Text::Warning, reason);
}

int Run() {
    const QString folder = ProgramFolder("recorder");
    InstallLanguage(LoadStringToTranslate::LoadLanguageFile(IniFile::LoadResource(folder, "recorder.ini"),
                                                            RecorderEnglishTexts()));
    const InstanceLock lock(folder);
    if (lock.GetState() == InstanceLock::State::HeldByAnother) {
        SayWhyNot(UiText(Text::AlreadyRunning));
        return EXIT_SUCCESS;
    }
    if (lock.GetState() == InstanceLock::State::FolderUnusable) {
        SayWhyNot("Cannot write in " + folder);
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
    return kelvo::Run();
}
