#include "ui/users/SettingsStart.h"

#include <QGuiApplication>
#include <iostream>

#include "core/config/users/UserTableEditor.h"
#include "ui/users/CredentialsDialog.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

class FirstPasswordDialog : public CredentialsDialog {
public:
    explicit FirstPasswordDialog(QWidget* parent)
        : CredentialsDialog(
              {"NewPassword", "Password", QLineEdit::Password},
              {"Confirmation", "Confirm Password", QLineEdit::Password},
              "Choose a password for the user \"admin\". You need it to log in and to change the settings.",
              parent) {
        setObjectName("FirstPassword");
        setWindowTitle(kProductTitle);
        TranslateFormCaptions(this);
    }

    std::optional<QString> Ask() { return exec() == Accepted ? std::optional(password_) : std::nullopt; }

private:
    std::optional<QString> Submit(const QString& password, const QString& confirmation) override {
        password_ = password;
        const UserVerdict refusal = CheckNewPassword(password, confirmation);
        return refusal ? std::optional(RefusalText(*refusal)) : std::nullopt;
    }

    QString password_;
};

}  // namespace

bool LoadSettingsAtStart(SettingsStore& store, bool hasScreen, QWidget* parent) {
    const Status loaded =
        store.Load([&] { return hasScreen ? FirstPasswordDialog(parent).Ask() : std::nullopt; });
    if (loaded)
        return true;
    const QString message = "Load database failed - " + loaded.Message();
    std::cerr << message.toStdString() << '\n';
    if (hasScreen)
        ShowMessage(parent, Text::Warning, message);
    return false;
}

bool HasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

}  // namespace kelvo
