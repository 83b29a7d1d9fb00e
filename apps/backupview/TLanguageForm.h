#pragma once

#include <QWidget>

namespace kelvo::backupview {

// The player's first window. Its own texts are never translated.
class TLanguageForm : public QWidget {
    Q_OBJECT

public:
    TLanguageForm();

signals:
    // The window has hidden itself. Cancel chooses English.
    void LanguageChosen(const QString& code);
    // Closed without a choice.
    void Closed();

protected:
    void closeEvent(QCloseEvent*) override { emit Closed(); }

private:
    void Choose(const QString& code);
};

}  // namespace kelvo::backupview
