#pragma once

#include <QDialog>
#include <QLineEdit>

namespace kelvo {

// Asks for the name of a new command or group.
class TTCNewName : public QDialog {
    Q_OBJECT

public:
    explicit TTCNewName(QWidget* parent);

    // Offers `name` and leaves in it what was typed, also after Cancel. True for OK.
    bool Ask(QString& name);

private:
    QLineEdit* const name_;
};

}  // namespace kelvo
