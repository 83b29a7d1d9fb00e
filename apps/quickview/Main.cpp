// The light viewer: the live pictures of one recorder, as an exported copy of this program knows it.

#include <QApplication>

#include "apps/quickview/QuickviewWindow.h"
#include "core/platform/Folders.h"
#include "core/platform/StopSignals.h"
#include "core/remote/light/RemoteViewerLink.h"
#include "core/video/sound/SystemSoundDevices.h"
#include "ui/widgets/CommandInput.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"

int main(int argc, char** argv) {
    using namespace kelvo;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quick View");
    ApplyTheme();
    AcceptCommandInput();
    OnStopSignal(&application, [] { QApplication::exit(); });

    const QString folder = ProgramFolder("quickview");
    if (const Status written = WriteDefaultViewerSkin(folder); !written)
        qWarning("%s", qPrintable(written.Message()));
    ViewerTexts texts;
    texts.Load(ViewerLanguage::Load(FindResources(folder, "recorder.ini").value(0)));

    const SkinSource skin = LoadViewerSkinSource(folder);
    QApplication::setWindowIcon(QPixmap::fromImage(skin.Picture("Program.png")));
    ProcThread pool;
    SystemSoundDevices sound;
    VORN_NET::RemoteViewerLink link(VORN_NET::LoginKind::LightViewer, "Quickview");
    quickview::QuickviewWindow window(QApplication::applicationFilePath(), link, texts, pool, &sound, skin);
    window.show();
    return QApplication::exec();
}
