#pragma once

#include <QDialog>
#include <QPlainTextEdit>

#include "core/foundation/BackgroundWork.h"

namespace kelvo {

// Shows the four event logs of a folder as they are each time it is shown.
class TLogFileReader : public QDialog {
    Q_OBJECT

public:
    explicit TLogFileReader(QString folder, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const QString folder_;
    QList<QPlainTextEdit*> memos_;
    BackgroundWork work_;
};

}  // namespace kelvo
