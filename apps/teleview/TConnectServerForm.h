#pragma once

#include <QDialog>

#include "apps/teleview/ServerList.h"

class QLineEdit;

namespace kelvo::teleview {

// Asks for the name and password for one recorder of the list. The address is shown, not edited.
class TConnectServerForm : public QDialog {
    Q_OBJECT

public:
    explicit TConnectServerForm(QWidget* parent = nullptr);

    // Shows the dialog with empty name and password. `server` holds the address as it was resolved.
    void Prepare(const ServerConnect& server);

signals:
    void ConnectRequested(const kelvo::teleview::ServerConnect& server, const QString& user,
                          const QString& password);

private:
    void Connect();

    ServerConnect server_;
    QLineEdit* const serverName_;
    QLineEdit* const ip_;
    QLineEdit* const port_;
    QLineEdit* const user_;
    QLineEdit* const password_;
};

}  // namespace kelvo::teleview
