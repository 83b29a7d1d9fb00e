#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "core/foundation/Texts.h"
#include "ui/setup/system/SystemDraft.h"

namespace kelvo {

// The machine's address, and the servers with their ports. The web server needs the streaming server.
class NetworkGroup : public QGroupBox {
    Q_OBJECT

public:
    NetworkGroup(SystemDraft& draft, bool editable);

    QString LocalAddress() const { return address_->text(); }

private:
    struct Server {
        const char* switchName;
        const char* caption;
        bool system_configure::*enabled;
        const char* portName;
        int system_configure::*port;
    };

    QCheckBox* AddServer(const Server& server, bool editable);
    void TakePort(QLineEdit* edit, int system_configure::*port);

    SystemDraft& draft_;
    QLabel* const address_;
};

}  // namespace kelvo
