// Plays what cameras have written to their memory cards.

#include <QApplication>

#include "core/platform/RemovableDrives.h"
#include "core/platform/StopSignals.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "ui/cards/RemovableCardPlayer.h"
#include "ui/widgets/CommandInput.h"
#include "ui/widgets/Theme.h"

int main(int argc, char** argv) {
    using namespace kelvo;
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("Card View");
    ApplyTheme();
    AcceptCommandInput();
    OnStopSignal(&application, [] { QApplication::exit(); });

    SystemSoundDevices sound;
    RemovableCardPlayer player(RemovableRoots, sound);
    player.show();
    return QApplication::exec();
}
