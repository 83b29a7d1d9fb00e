#include "apps/QuickviewX/Host.h"

#include <QApplication>
#include <QMessageBox>

#include "apps/QuickviewX/QuickviewX.h"
#include "apps/QuickviewX/ViewerAddress.h"
#include "core/platform/Folders.h"
#include "core/platform/StopSignals.h"
#include "ui/widgets/CommandInput.h"
#include "ui/widgets/Theme.h"

namespace kelvo::quickviewx {

namespace {

const QString kRegister = "--register";
const QString kUnregister = "--unregister";

}  // namespace

bool IsRegistration(int argc, char** argv) {
    return argc == 2 && (argv[1] == kRegister || argv[1] == kUnregister);
}

int RunRegistration() {
    const QString program = QCoreApplication::applicationFilePath();
    const bool registering = QCoreApplication::arguments().value(1) == kRegister;
    const Status done = registering ? RegisterLinkHandler(program) : UnregisterLinkHandler();
    if (!done)
        qCritical("%s", qPrintable(done.Message()));
    else if (registering && !RunsFromEveryOpener(program))
        qWarning(
            "Links open in desktops that read quoted paths; elsewhere install the program in a folder "
            "whose path has no blanks or quotes: %s",
            qPrintable(program));
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

int RunHost(QApplication& application) {
    QApplication::setApplicationName("Quick View X");
    OnStopSignal(&application, [] { QApplication::exit(); });
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString first = arguments.value(0);
    ApplyTheme();
    AcceptCommandInput();
    const std::optional<ViewerAddress> address =
        first.isEmpty() ? std::optional(ViewerAddress{}) : ParseViewerLink(first);
    if (!address || arguments.size() > 1) {
        const QString reason = "This is no link to a recorder's viewer: " + arguments.join(' ');
        qCritical("%s", qPrintable(reason));
        QMessageBox::warning(nullptr, "Quick View X", reason);
        return EXIT_FAILURE;
    }

    QuickviewX viewer(ProgramFolder("QuickviewX"));
    viewer.setWindowTitle("Quick View X");
    viewer.SetLanguage(address->language);
    if (!address->host.isEmpty())
        viewer.SetConnectInfo(address->host, address->port);
    viewer.show();
    return QApplication::exec();
}

}  // namespace kelvo::quickviewx
