#pragma once

#include <QTimer>

#include "apps/teleview/TConnectServerForm.h"
#include "core/foundation/BackgroundWork.h"
#include "core/remote/site/DynamicDns.h"
#include "core/remote/site/RemoteSite.h"
#include "ui/live/TLiveForm.h"

class QComboBox;

namespace kelvo::teleview {

// What the live window of the client adds: the recorders of the list, where a double-click leads to
// the login, the line of the connection, and the choice of which frames come.
class ServerPanel : public QObject {
    Q_OBJECT

public:
    ServerPanel(RemoteSite& site, TLiveForm& live, const ServerList& file, DynamicDnsService dynamicDns);

    // Fills the list from the file anew.
    void ShowServers();
    // Opens the login of the named recorder, once its address is known.
    void Choose(int index);

private:
    void Connect(const ServerConnect& server, const QString& user, const QString& password);
    void ShowState();
    void ShowServerAndUser();

    RemoteSite& site_;
    TLiveForm& live_;
    const ServerList& file_;
    const DynamicDnsService dynamicDns_;
    std::vector<ServerConnect> servers_;
    QString serverName_;
    TStaticText* const serverLine_;
    TStaticText* const stateLine_;
    QComboBox* const interval_;
    TConnectServerForm login_;
    BackgroundWork resolver_;
    QTimer stateTimer_;
    bool isConnecting_ = false;  // until the first state after a Connect
};

}  // namespace kelvo::teleview
