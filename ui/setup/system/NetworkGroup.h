#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "core/foundation/Texts.h"
#include "core/site/Features.h"
#include "ui/setup/system/SystemDraft.h"

namespace kelvo {

// The site's name and location where the program offers them, the machine's address, and the servers
// with their ports. The web server needs the streaming server.
class NetworkGroup : public QGroupBox {
    Q_OBJECT

public:
    NetworkGroup(SystemDraft& draft, const Features& features);

    QString LocalAddress() const { return address_->text(); }

private:
    struct Server {
        const char* switchName;
        const char* caption;
        bool system_configure::*enabled;
        const char* portName;
        int system_configure::*port;
    };

    void AddSiteText(const char* name, const char* caption, QString system_configure::*field, int longest);
    QCheckBox* AddServer(const Server& server, bool editable);
    void TakePort(QLineEdit* edit, int system_configure::*port);

    SystemDraft& draft_;
    QLabel* const address_;
};

}  // namespace kelvo
