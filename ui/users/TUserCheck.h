#pragma once

#include "core/config/users/UserAccounts.h"
#include "ui/users/CredentialsDialog.h"

namespace kelvo {

// The recorder's login. It is accepted once a user has become the current user of `accounts`.
class TUserCheck : public CredentialsDialog {
    Q_OBJECT

public:
    explicit TUserCheck(UserAccounts& accounts, QWidget* parent = nullptr);

private:
    std::optional<QString> Submit(const QString& name, const QString& password) override;

    UserAccounts& accounts_;
};

}  // namespace kelvo
