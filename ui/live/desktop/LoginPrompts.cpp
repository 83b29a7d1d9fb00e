#include "ui/live/desktop/LoginPrompts.h"

#include <QApplication>
#include <QScopedValueRollback>

#include "ui/widgets/Dialogs.h"

namespace kelvo {

LoginPrompts::LoginPrompts(Site& site, Login login) : site_(site), login_(std::move(login)) {
    site_.SetAccessPrompts(this);
}

LoginPrompts::~LoginPrompts() {
    site_.SetAccessPrompts(nullptr);
}

bool LoginPrompts::RequestLogin() {
    if (asking_)
        return false;
    const QScopedValueRollback guard(asking_, true);
    return login_(QApplication::activeWindow()) && site_.IsLoggedIn();
}

void LoginPrompts::Refuse(Text reason) {
    ShowMessage(QApplication::activeWindow(), Text::Authority, UiText(reason));
}

}  // namespace kelvo
