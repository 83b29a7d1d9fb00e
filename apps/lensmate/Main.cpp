// Finds cameras on the network, and edits and copies the settings of a stopped recorder.

#include <QApplication>

#include "apps/lensmate/ToolWindow.h"
#include "core/platform/Folders.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/StopSignals.h"
#include "ui/widgets/CommandInput.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

int main(int argc, char** argv) {
    using namespace kelvo;
    using namespace kelvo::lensmate;
    QApplication application(argc, argv);
    ApplyTheme();
    AcceptCommandInput();
    OnStopSignal(&application, [] { QApplication::exit(); });

    const QString folder = ProgramFolder("recorder");
    const Captions captions(folder);
    const auto refuse = [&](const QString& reason) {
        ReportFailedStart(captions[Caption::Warning], reason);
        return EXIT_FAILURE;
    };
    if (!QFile::exists(QApplication::applicationDirPath() + "/recorder"))
        return refuse("Please make lensmate.exe and recorder.exe in the same directory!!");
    const InstanceLock lock(folder);
    if (lock.GetState() == InstanceLock::State::HeldByAnother)
        return refuse(captions[Caption::CloseRecorder]);
    if (lock.GetState() == InstanceLock::State::FolderUnusable)
        return refuse("This folder cannot be used: " + folder);

    Discovery discovery({});
    ToolWindow window(folder, captions, discovery);
    if (const Status loaded = window.Load(); !loaded)
        return refuse(loaded.Message());
    window.show();
    if (const Status listening = discovery.Start(); !listening)
        PostMessage(&window, Text::Warning, listening.Message());
    return QApplication::exec();
}
