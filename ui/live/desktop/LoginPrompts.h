#pragma once

#include <QWidget>

#include "core/site/Site.h"

namespace kelvo {

// The dialogs of a site's permission gate, for as long as this lives.
class LoginPrompts : public AccessPrompts {
public:
    // Shows the program's login dialog; true when it was accepted.
    using Login = std::function<bool(QWidget* parent)>;

    LoginPrompts(Site& site, Login login);
    ~LoginPrompts() override;

    // False at once while the dialog is already open.
    bool RequestLogin() override;
    void Refuse(Text reason) override;

private:
    Site& site_;
    const Login login_;
    bool asking_ = false;
};

}  // namespace kelvo
