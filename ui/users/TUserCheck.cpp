#include "ui/users/TUserCheck.h"

#include "ui/widgets/Translation.h"

namespace kelvo {

TUserCheck::TUserCheck(UserAccounts& accounts, QWidget* parent)
    : CredentialsDialog({"LogName", "User Name", QLineEdit::Normal},
                        {"PassWord", "Password", QLineEdit::Password}, {}, parent),
      accounts_(accounts) {
    setObjectName("UserCheck");
    setWindowTitle(EnglishText(Text::UserLogin));
    TranslateFormCaptions(this);
}

std::optional<QString> TUserCheck::Submit(const QString& name, const QString& password) {
    if (accounts_.Login(name, password))
        return std::nullopt;
    return UiText(Text::LoginFailed);
}

}  // namespace kelvo
