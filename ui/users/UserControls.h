#pragma once

#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/foundation/Texts.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// What the windows of this folder are built from.

// An edit that a double click empties.
class QuickClearEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void Cleared();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A read-only grid of texts whose columns share its width.
class TextGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit TextGrid(const QStringList& headings);

    // Keeps the current cell, and emits no signal.
    void SetRows(const QList<QStringList>& rows);
};

// Rows of a label and a control, at the end of `column`.
QFormLayout* AddForm(QVBoxLayout* column);
void AddRow(QFormLayout* form, const char* labelName, const QString& label, QWidget* control);

}  // namespace kelvo
