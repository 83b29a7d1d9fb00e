// Shows the browser viewer for a quickviewx:// link of a recorder's web page, in a window of its own.
//
// QuickviewX [LINK]        the viewer, with the link's address, port and language filled in
// QuickviewX --register    makes this program the handler of such links, for this user
// QuickviewX --unregister

#include <QApplication>

#include "apps/QuickviewX/Host.h"

int main(int argc, char** argv) {
    if (kelvo::quickviewx::IsRegistration(argc, argv)) {
        const QCoreApplication application(argc, argv);  // from a console or over ssh too
        return kelvo::quickviewx::RunRegistration();
    }
    QApplication application(argc, argv);
    return kelvo::quickviewx::RunHost(application);
}
