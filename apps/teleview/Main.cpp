#include <QApplication>

#include "apps/teleview/Teleview.h"
#include "core/foundation/Translator.h"
#include "core/platform/Folders.h"
#include "core/platform/StopSignals.h"
#include "ui/skin/SkinSource.h"
#include "ui/users/SettingsStart.h"
#include "ui/widgets/CommandInput.h"
#include "ui/widgets/Theme.h"

namespace kelvo::teleview {
namespace {

constexpr int kProgressMaximum = 150;
constexpr int kProgressStep = 12;
const QString kSkinProduct = "Kelvo Suite";
const QString kSkinType = "IP";

// Takes no lock: several clients may run at once, each in a folder of its own.
int Run() {
    const QString folder = ProgramFolder("teleview");
    // A skin file to start from, as the client's windows and pictures are laid out.
    if (const Status written = WriteMissingSkinFile(folder, ReferenceSkinFile(kSkinProduct, kSkinType));
        !written)
        qWarning("%s", qPrintable(written.Message()));
    InstallLanguage(LoadStringToTranslate::LoadLanguageFile(IniFile::LoadResource(folder, "recorder.ini"),
                                                            ClientEnglishTexts()));
    TFormWelcome splash(kProgressMaximum, kProgressStep);
    if (HasScreen())
        splash.Present();
    splash.Step(UiText(Text::LoadingSystemParameter), 2);
    Teleview client(folder, splash);
    OnStopSignal(&client, [] { QCoreApplication::exit(); });
    QTimer::singleShot(0, &client, &Teleview::Start);
    return QApplication::exec();
}

}  // namespace
}  // namespace kelvo::teleview

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QApplication::setApplicationName("teleview");
    QApplication::setQuitOnLastWindowClosed(false);
    kelvo::ApplyTheme();
    kelvo::AcceptCommandInput();
    return kelvo::teleview::Run();
}
