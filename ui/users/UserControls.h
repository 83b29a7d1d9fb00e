#pragma once

#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>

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
    TextGrid(const QStringList& headings, QWidget* parent);

    // Keeps the current cell, and emits no signal.
    void SetRows(const QList<QStringList>& rows);
};

// A panel at a fixed place, for rows of a label and a control.
QFormLayout* AddForm(QWidget* parent, const QRect& place);
void AddRow(QFormLayout* form, const char* labelName, const QString& label, QWidget* control);

// A button in a group of its own, where the skin can move it.
TFlatBitBtn* AddButton(QWidget* parent, const char* name, const QString& caption, Text hint, QPoint place);

}  // namespace kelvo
