#pragma once

#include <QWidget>

#include "core/mail/Mail.h"

class QCheckBox;
class QLineEdit;

namespace kelvo {

// The mail server's address and login.
class MailServerPanel : public QWidget {
    Q_OBJECT

public:
    explicit MailServerPanel(QWidget* parent = nullptr);

    void SetServer(const MailServer& server);
    // An empty port is 0.
    MailServer Server() const;

private:
    QWidget* BuildLogin();

    QLineEdit* const host_;
    QLineEdit* const port_;
    QCheckBox* const verify_;
    QCheckBox* const ssl_;
    QLineEdit* const account_;
    QLineEdit* const password_;
};

}  // namespace kelvo
