// Plays and searches a copy of the video store, without a recorder.

#include <QApplication>

#include "apps/backupview/BackupPlayer.h"
#include "core/platform/Folders.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/StopSignals.h"
#include "ui/widgets/CommandInput.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

int main(int argc, char** argv) {
    using namespace kelvo;
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyTheme();
    AcceptCommandInput();
    OnStopSignal(&application, [] { QApplication::exit(); });

    // The player writes nothing there, so it also runs where that folder cannot be used.
    const InstanceLock lock(ProgramFolder("recorder"));
    if (lock.GetState() == InstanceLock::State::HeldByAnother) {
        ReportFailedStart(UiText(Text::Warning), UiText(Text::AlreadyRunning));
        return EXIT_SUCCESS;
    }

    backupview::BackupPlayer player(ProgramFolder("backupview"));
    QObject::connect(&player, &backupview::BackupPlayer::Ended, [] { QApplication::exit(); });
    player.Start();
    return QApplication::exec();
}
