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

int RunHost(QApplication& application) {
    QApplication::setApplicationName("Quick View X");
    OnStopSignal(&application, [] { QApplication::exit(); });
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString first = arguments.value(0);
    if (first == "--register" || first == "--unregister") {
        const Status done = first == "--register" ? RegisterLinkHandler(QApplication::applicationFilePath())
                                                  : UnregisterLinkHandler();
        if (!done)
            qCritical("%s", qPrintable(done.Message()));
        return done ? EXIT_SUCCESS : EXIT_FAILURE;
    }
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
