#pragma once

#include <QDialog>

#include "ui/users/UserControls.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/TVirtualKeyBoard.h"

namespace kelvo {

// A dialog of two edits with OK, Keyboard and Cancel. It needs no real keyboard.
class CredentialsDialog : public QDialog {
    Q_OBJECT

public:
    void done(int result) override;

protected:
    struct Entry {
        const char* objectName;
        const char* label;
        QLineEdit::EchoMode echo;
    };

    // `introduction`, if any, stands above the edits.
    CredentialsDialog(const Entry& first, const Entry& second, const QString& introduction, QWidget* parent);

    // Runs on OK. Returns the warning to show, after which the dialog stays as it is; nothing to accept.
    virtual std::optional<QString> Submit(const QString& first, const QString& second) = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent*) override { background_->setGeometry(rect()); }

private:
    QWidget* BuildButtons();
    void ToggleKeyboard();
    void TryToAccept();

    TImage* const background_;
    QuickClearEdit* const first_;
    QuickClearEdit* const second_;
    TVirtualKeyBoard* const keyboard_;
};

}  // namespace kelvo
